/*
 * Decides which labels fit by offering their boxes to one shared TrendLabelSpace, day by day.
 * Candidates are never moved; the work is done on a list of their positions, which is sorted by
 * day and then, within each day, by whose turn it is.
 */
#include "views/TrendLabelPlacement.h"

#include "views/TrendLabelSpace.h"

#include <QHash>
#include <algorithm>
#include <numeric>

QList<qsizetype> TrendLabelPlacement::place(const QList<Candidate> &candidates)
{
    QHash<qsizetype, qsizetype> rank; // series -> order of first appearance
    for (const Candidate &one : candidates)
        if (!rank.contains(one.series)) rank.insert(one.series, rank.size());

    QList<qsizetype> order(candidates.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&candidates](qsizetype a, qsizetype b) {
        return candidates.at(a).day < candidates.at(b).day;
    });

    QHash<qsizetype, qsizetype> placed; // series -> labels drawn so far
    TrendLabelSpace space;
    QList<qsizetype> kept;
    for (qsizetype start = 0; start < order.size();) {
        const qsizetype day = candidates.at(order.at(start)).day;
        qsizetype end = start;
        // Finds the end of the day's run, so that [start, end) holds its candidates.
        while (end < order.size() && candidates.at(order.at(end)).day == day)
            ++end;
        // Fewest labels so far first, then in series order.
        const auto turn = [&](qsizetype i) {
            const qsizetype series = candidates.at(i).series;
            // Counts change only after this day's sort, so its order is fixed before any label is
            // placed. If two series collide every day, the first wins day one with counts 0 and 0,
            // and the second goes first on day two with 0 against 1.
            return std::pair(placed.value(series), rank.value(series));
        };
        std::stable_sort(order.begin() + start, order.begin() + end,
                         [&turn](qsizetype a, qsizetype b) { return turn(a) < turn(b); });
        for (qsizetype i = start; i < end; ++i) {
            const Candidate &one = candidates.at(order.at(i));
            // A label that finds no room does not count, so its series moves ahead on later days.
            if (!space.take(one.box)) continue;
            kept.append(order.at(i));
            ++placed[one.series];
        }
        start = end;
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

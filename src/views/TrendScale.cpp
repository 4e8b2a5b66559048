/*
 * Decides which shown series go on the left or right axis and derives one set of ticks that serves
 * both. The left values fix step and top first; the right side is then stretched to the same
 * number of steps, and the bottom is taken last because it needs both.
 */
#include "views/TrendScale.h"

#include <algorithm>
#include <cmath>

double TrendScale::nice(double x)
{
    if (!(x > 0) || !std::isfinite(x)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    const double slack = 0.999 * x;
    for (const double d : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (slack <= p * d) return p * d;
    return p * 10;
}

QList<double> TrendScale::values(const TrendChartData &data, qsizetype position)
{
    QList<double> found;
    found.reserve(data.points.size());
    for (const auto &day : data.points)
        if (const auto value = day.value(position); value && std::isfinite(*value)) found.append(*value);
    return found;
}

TrendScale TrendScale::of(const TrendChartData &data, const QSet<QString> &hidden)
{
    TrendScale scale;
    const qsizetype count = data.series.size();
    QList<QList<double>> values(count);
    QList<double> peaks(count, 0);
    for (qsizetype i = 0; i < count; ++i) {
        if (hidden.contains(data.series.at(i).key)) continue;
        scale.shown.append(i);
        values[i] = TrendScale::values(data, i);
        for (const double v : values.at(i))
            peaks[i] = std::max(peaks.at(i), std::abs(v));
    }

    // Amounts below an eighth of this go right, so with 800 a series peaking at 90 does.
    double largest = 0; // the largest peak among plain amounts and counts
    for (const qsizetype i : scale.shown)
        if (!data.series.at(i).unit) largest = std::max(largest, peaks.at(i));
    // With no amount to compare against, everything stays on the left.
    if (largest > 0)
        for (const qsizetype i : scale.shown)
            if (data.series.at(i).unit || peaks.at(i) < largest * 0.125) scale.right.insert(i);

    QList<double> left, right;
    QList<TrendSeries> leftSeries, rightSeries;
    for (const qsizetype i : scale.shown) {
        (scale.isRight(i) ? right : left).append(values.at(i));
        (scale.isRight(i) ? rightSeries : leftSeries).append(data.series.at(i));
    }

    double step = 1, lo = 0, hi = 0;
    if (!left.isEmpty()) {
        const auto [min, max] = std::minmax_element(left.begin(), left.end());
        lo = *min;
        hi = std::max(*max, 0.0);
        if (lo < 0) {
            step = lo < hi ? nice((hi - lo) / 3) : 1;
        } else {
            lo = 0;
            step = hi > 0 ? nice(hi / 3) : 1;
        }
    }
    // A maximum of 250 gives step 100, 3 steps and top 300.
    const double steps = std::max(std::ceil(hi / step), 1.0);
    scale.top = hi > 0 ? step * steps : step;

    double rightMin = 0;
    if (!scale.right.isEmpty()) {
        double k = 1;
        if (!right.isEmpty()) {
            const auto [min, max] = std::minmax_element(right.begin(), right.end());
            // With 3 steps and a right maximum of 0.5, k is 0.6; a top of 300 then makes factor
            // 500, so left tick 100 is 0.2 on the right.
            if (*max > 0) k = nice(*max / steps) * steps;
            rightMin = std::min(*min, 0.0);
        }
        scale.factor = scale.top / k;
    }
    // Rounded down to a whole step, so zero stays a tick.
    scale.bottom = step * std::floor(std::min(scale.factor * rightMin, lo) / step);

    // Counted from the bottom rather than summed, so rounding does not drift over many ticks.
    for (qsizetype k = 0;; ++k) {
        const double tick = scale.bottom + step * double(k);
        // Half a step of tolerance keeps the top tick despite rounding.
        if (tick > scale.top + step / 2) break;
        scale.ticks.append(tick);
    }
    scale.leftFormat = TrendAxisFormat::of(leftSeries);
    scale.rightFormat = TrendAxisFormat::of(rightSeries);
    return scale;
}

/*
 * Animates rows in and out of a list. show merges the old and new rows and sets a start and a
 * target fraction for each; the timer then calls step, which works out the fractions from elapsed
 * time, so a late tick does not slow the run. The last step drops the rows that shrank to 0.
 */
#include "views/RowMorph.h"

#include <cmath>

namespace {
QStringList ids(const QList<RowMorph::Line> &lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const RowMorph::Line &line : lines)
        out.append(line.id());
    return out;
}
} // namespace

RowMorph::RowMorph(Now now, QObject *parent) : QObject(parent), m_now(std::move(now))
{
    m_timer.setInterval(int(std::lround(MorphStep::period * 1000)));
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RowMorph::step);
}

void RowMorph::show(const QList<Line> &items, bool animated)
{
    const QStringList oldIds = ids(m_shown);
    const QStringList newIds = ids(items);
    if (!animated) {
        m_timer.stop();
        m_shown = items;
        m_from.clear();
        m_target.clear();
        m_fractions.clear();
        emit shownChanged();
        emit fractionsChanged();
        return;
    }
    // Equal ids are not enough while the timer runs: a row on its way out may have been asked for
    // again and needs a new target.
    if (m_shown.isEmpty() || (oldIds == newIds && !m_timer.isActive())) {
        m_shown = items;
        emit shownChanged();
        return;
    }
    if (SourcesTableMorph::willAnimate) SourcesTableMorph::willAnimate(MorphStep::duration);
    const QSet<QString> wasShown(oldIds.cbegin(), oldIds.cend());
    const QSet<QString> willShow(newIds.cbegin(), newIds.cend());
    const QList<Line> merged = merge(m_shown, items);
    m_from.clear();
    m_target.clear();
    for (const Line &line : merged) {
        // A row half gone at 0.5 resumes from 0.5, while a new one starts at 0.
        m_from.insert(line.id(), wasShown.contains(line.id()) ? fraction(line.id()) : 0);
        m_target.insert(line.id(), willShow.contains(line.id()) ? 1 : 0);
    }
    // Replaced only after the loop, which still reads the old fractions.
    m_fractions = m_from;
    m_shown = merged;
    m_start = m_now();
    m_timer.start();
    emit shownChanged();
    emit fractionsChanged();
}

void RowMorph::step()
{
    if (m_target.isEmpty()) return;
    const double elapsed = m_now() - m_start;
    m_fractions = MorphStep::interpolate(m_from, m_target, MorphStep::progress(elapsed));
    if (MorphStep::finished(elapsed)) {
        m_timer.stop();
        QList<Line> kept;
        kept.reserve(m_shown.size());
        for (const Line &line : std::as_const(m_shown)) {
            // Must run before m_fractions is cleared, since a missing id reads as 1 and nothing
            // would be dropped.
            if (fraction(line.id()) != 0) kept.append(line);
        }
        const bool dropped = kept.size() != m_shown.size();
        m_shown = kept;
        m_from.clear();
        m_target.clear();
        m_fractions.clear();
        if (dropped) emit shownChanged();
    }
    emit fractionsChanged();
}

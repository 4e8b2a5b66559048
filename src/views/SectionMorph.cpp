/*
 * Animates sections between open (1) and collapsed (0). animate sets the goal and starts the
 * timer, and step moves the fractions by elapsed time. Unlike the goal, the fractions stay after a
 * run, as they are the lasting state.
 */
#include "views/SectionMorph.h"

#include "state/Store.h"
#include "views/AppState.h"
#include "views/FunnelSourcesTable.h"

#include <cmath>

SectionMorph::SectionMorph(const QSet<QString> &collapsed, Now now, QObject *parent)
    : QObject(parent), m_now(std::move(now))
{
    for (const QString &key : keys)
        m_fractions.insert(key, collapsed.contains(key) ? 0 : 1);
    m_timer.setInterval(int(std::lround(MorphStep::period * 1000)));
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SectionMorph::step);
}

SectionMorph &SectionMorph::shared()
{
    // Never deleted, so references to it stay valid until the process ends.
    static SectionMorph *morph =
        new SectionMorph(FunnelSourcesTable::parse(AppState::shared().store().sourcesCollapsedGroups()));
    return *morph;
}

void SectionMorph::animate(const QSet<QString> &collapsed)
{
    Fractions target;
    for (auto it = m_fractions.cbegin(); it != m_fractions.cend(); ++it)
        target.insert(it.key(), collapsed.contains(it.key()) ? 0 : 1);
    // Covers collapsed keys that have no fraction yet.
    for (const QString &key : collapsed)
        target.insert(key, 0);
    // Compared with the goal during a run, otherwise with the resting state.
    if (target == (m_timer.isActive() ? m_target : m_fractions)) return;
    if (SourcesTableMorph::willAnimate) SourcesTableMorph::willAnimate(MorphStep::duration);
    // Starting from the current values lets a reversal midway continue without a jump.
    m_from = m_fractions;
    m_target = target;
    m_start = m_now();
    m_timer.start();
}

void SectionMorph::step()
{
    if (m_target.isEmpty()) return;
    const double elapsed = m_now() - m_start;
    const Fractions next = MorphStep::interpolate(m_from, m_target, MorphStep::progress(elapsed));
    if (MorphStep::finished(elapsed)) {
        m_timer.stop();
        m_from.clear();
        m_target.clear();
    }
    // Comes after the stop above, so a final step that changes nothing still ends the run.
    if (next == m_fractions) return;
    m_fractions = next;
    emit fractionsChanged();
}

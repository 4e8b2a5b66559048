/*
 * Turns a loading flag into a delayed slow flag: setLoading() notes the start and asks the clock
 * for a wake-up, and check() then raises the flag or waits out the rest.
 */
#include "views/SlowLoading.h"

#include <algorithm>

SlowLoading::SlowLoading(const Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

void SlowLoading::setLoading(bool loading)
{
    // Counted on stops too, so a wake-up still pending from before no longer matches and does
    // nothing.
    ++m_load;
    setSlow(false);
    m_since = loading ? std::optional(m_clock.now()) : std::nullopt;
    if (loading) wait(delay);
}

void SlowLoading::wait(std::chrono::milliseconds delay)
{
    m_clock.wakeAfter(delay, this, [this, load = m_load] {
        if (load == m_load) check();
    });
}

bool SlowLoading::isSlow(const std::optional<QDateTime> &since, const QDateTime &now)
{
    return since && since->msecsTo(now) >= delay.count();
}

std::chrono::milliseconds SlowLoading::remaining(const std::optional<QDateTime> &since, const QDateTime &now)
{
    if (!since) return delay;
    // If the clock was set back, the elapsed time is negative: -1000 ms would give a wait of 1400,
    // which the clamp cuts to 400.
    return std::chrono::milliseconds(
        std::clamp<qint64>(delay.count() - since->msecsTo(now), 0, delay.count()));
}

void SlowLoading::check()
{
    if (!m_since) return;
    const QDateTime now = m_clock.now();
    // A wake-up may come early by this clock: at 390 ms the flag stays off and another 10 ms is
    // waited.
    if (isSlow(m_since, now))
        setSlow(true);
    else
        wait(std::max(remaining(m_since, now), std::chrono::milliseconds(1)));
}

void SlowLoading::setSlow(bool slow)
{
    if (m_slow == slow) return;
    m_slow = slow;
    emit slowChanged();
}

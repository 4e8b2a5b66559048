#include "views/SlowLoading.h"

#include <algorithm>

SlowLoading::SlowLoading(const Clock &clock, QObject *parent) : QObject(parent), m_clock(clock)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SlowLoading::check);
}

void SlowLoading::setLoading(bool loading)
{
    m_timer.stop();
    setSlow(false);
    m_since = loading ? std::optional(m_clock.now()) : std::nullopt;
    if (loading) m_timer.start(delay);
}

bool SlowLoading::isSlow(const std::optional<QDateTime> &since, const QDateTime &now)
{
    return since && since->msecsTo(now) >= delay.count();
}

std::chrono::milliseconds SlowLoading::remaining(const std::optional<QDateTime> &since, const QDateTime &now)
{
    if (!since) return delay;
    return std::chrono::milliseconds(
        std::clamp<qint64>(delay.count() - since->msecsTo(now), 0, delay.count()));
}

void SlowLoading::check()
{
    if (!m_since) return;
    const QDateTime now = m_clock.now();
    if (isSlow(m_since, now))
        setSlow(true);
    else
        m_timer.start(std::max(remaining(m_since, now), std::chrono::milliseconds(1)));
}

void SlowLoading::setSlow(bool slow)
{
    if (m_slow == slow) return;
    m_slow = slow;
    emit slowChanged();
}

/*
 * Time is a base value plus the steady time elapsed since an anchor, or the base alone while
 * frozen.
 */
#include "Clock.h"

Clock::Clock(qint64 startMs, bool frozen)
    : m_base(startMs), m_anchor(std::chrono::steady_clock::now()), m_frozen(frozen)
{}

qint64 Clock::now() const
{
    if (m_frozen) return m_base;
    auto elapsed = std::chrono::steady_clock::now() - m_anchor;
    return m_base + std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void Clock::freeze(bool frozen)
{
    if (frozen == m_frozen) return;
    // Read before the mode flips: running time is folded into the base, while time spent frozen is
    // dropped by the new anchor.
    m_base = now();
    m_anchor = std::chrono::steady_clock::now();
    m_frozen = frozen;
}

void Clock::advance(qint64 ms)
{
    m_base += ms;
}

void Clock::set(qint64 ms)
{
    m_base = ms;
    m_anchor = std::chrono::steady_clock::now();
}

#pragma once

#include <QtGlobal>
#include <chrono>

// The service's notion of "now", in milliseconds since 1970 (UTC). It runs with the machine's steady
// clock from a chosen start, and tests can freeze it or move it forward.
class Clock {
public:
    explicit Clock(qint64 startMs, bool frozen = false);

    qint64 now() const;
    bool frozen() const { return m_frozen; }
    void freeze(bool frozen);
    void advance(qint64 ms);
    void set(qint64 ms);

private:
    qint64 m_base;
    std::chrono::steady_clock::time_point m_anchor;
    bool m_frozen;
};

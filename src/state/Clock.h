#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

// Where the app reads the time and waits on it, so ages (30 s, one interval, an hour) and delays can be
// tested without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTimeUtc(); }

    // Calls `wake` in `context`'s thread once `delay` has passed on this clock, unless `context` is gone
    // by then. Waits that depend on the time go through here, so they follow the same clock as `now`.
    virtual void wakeAfter(std::chrono::milliseconds delay, QObject *context,
                           std::function<void()> wake) const
    {
        QTimer::singleShot(delay, context, std::move(wake));
    }

    static Clock &system()
    {
        static Clock clock;
        return clock;
    }
};

#pragma once

#include <QDateTime>

// Where the Store reads the time, so ages (30 s, one interval, an hour) can be tested without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTimeUtc(); }

    static Clock &system()
    {
        static Clock clock;
        return clock;
    }
};

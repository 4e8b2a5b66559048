#pragma once

#include "SandboxProcess.h"
#include "state/Clock.h"

// A clock whose time moves only when the test moves it, at the sandbox's own "now". Waits still run on
// real timers, so the code under test goes on as usual while ages and graces hold still.
class HeldClock : public Clock {
public:
    QDateTime now() const override { return at; }
    void advance(qint64 seconds) { at = at.addSecs(seconds); }
    QDateTime at = QDateTime::fromString(QString::fromLatin1(SandboxProcess::defaultClock), Qt::ISODate);
};

#pragma once

#include "SandboxProcess.h"
#include "state/Clock.h"

#include <chrono>

// A clock whose time moves only when the test moves it, at the sandbox's own "now". Waits still run on
// real timers, so the code under test goes on as usual while ages and graces hold still.
class HeldClock : public Clock {
public:
    QDateTime now() const override { return at; }
    void advance(std::chrono::seconds by) { at = at.addSecs(by.count()); }
    QDateTime at = QDateTime::fromString(QString::fromLatin1(SandboxProcess::defaultClock), Qt::ISODate);
};

#pragma once

#include "state/Clock.h"

#include <QPointer>
#include <QTimeZone>
#include <algorithm>
#include <utility>
#include <vector>

// A clock the test moves by hand. Wake-ups it passes run as it moves; a wake-up whose context is gone
// was cancelled and no longer counts as due.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2025, 3, 14), QTime(15, 30), QTimeZone::utc()))
        : m_at(std::move(start))
    {
    }

    // Noon, so the day is 17 March 2024 in every time zone the tests run in.
    static QDateTime noonOfOneDay() { return QDateTime(QDate(2024, 3, 17), QTime(12, 0), QTimeZone::utc()); }

    QDateTime now() const override { return m_at; }

    void wakeAfter(std::chrono::milliseconds delay, QObject *context,
                   std::function<void()> wake) const override
    {
        m_waits.push_back({m_at.addMSecs(delay.count()), context, std::move(wake)});
    }

    void advance(std::chrono::milliseconds by)
    {
        const QDateTime until = m_at.addMSecs(by.count());
        for (;;) {
            auto due = std::min_element(m_waits.begin(), m_waits.end(),
                                        [](const Wait &a, const Wait &b) { return a.at < b.at; });
            if (due == m_waits.end() || due->at > until) break;
            Wait wait = std::move(*due);
            m_waits.erase(due);
            m_at = std::max(m_at, wait.at);
            if (wait.context) wait.wake();
        }
        m_at = until;
    }

    // Wake-ups still waiting for their time.
    qsizetype due() const
    {
        return std::count_if(m_waits.begin(), m_waits.end(),
                             [](const Wait &wait) { return !wait.context.isNull(); });
    }

private:
    struct Wait {
        QDateTime at;
        QPointer<QObject> context;
        std::function<void()> wake;
    };

    QDateTime m_at;
    mutable std::vector<Wait> m_waits;
};

#pragma once

#include "state/Clock.h"

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <optional>

// Follows the Store's loading flag and turns `slow` on once a load has run for 0.4 seconds, so quick
// loads never dim the controls or pulse the content.
class SlowLoading : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool slow READ slow NOTIFY slowChanged)

public:
    static constexpr std::chrono::milliseconds delay{400};

    explicit SlowLoading(const Clock &clock = Clock::system(), QObject *parent = nullptr);

    bool slow() const { return m_slow; }
    void setLoading(bool loading);

    // `since` is when the running load started; none while idle.
    static bool isSlow(const std::optional<QDateTime> &since, const QDateTime &now);
    static std::chrono::milliseconds remaining(const std::optional<QDateTime> &since, const QDateTime &now);

signals:
    void slowChanged();

private:
    void wait(std::chrono::milliseconds delay);
    void check();
    void setSlow(bool slow);

    const Clock &m_clock;
    int m_load = 0; // counts loads, so a wake-up meant for an earlier one is ignored
    std::optional<QDateTime> m_since;
    bool m_slow = false;
};

#pragma once

#include "Dataset.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <vector>

// The desktop alert feed and each user's alert preferences. Alerts appear now and then as service time
// passes (derived from the time itself, so the feed needs no background work), and tests can add their own.
// Cursors and times are milliseconds since 1970.
class AlertFeed {
public:
    explicit AlertFeed(const Dataset &dataset, std::uint64_t seed);

    // {"notifications", "cursor", "now"} for the alerts after `after` that the user wants on the desktop.
    QJsonObject batch(const QString &userId, qint64 after, qint64 nowMs);
    // Adds an alert at the current time and returns it.
    QJsonObject inject(const QJsonObject &fields, qint64 nowMs);

    QJsonObject preferences(const QString &userId) const;
    bool knownTopic(const QString &topic) const;
    bool knownChannel(const QString &channel) const;
    void setPreference(const QString &userId, const QString &topic, const QString &channel, bool enabled);

    static constexpr qint64 slotMs = 20 * 60 * 1000;

private:
    std::vector<QJsonObject> generated(qint64 from, qint64 to) const;
    bool wanted(const QString &userId, const QString &topic) const;

    const Dataset &m_dataset;
    std::uint64_t m_seed;
    std::vector<QJsonObject> m_injected;
    qint64 m_lastCursor = 0;
    int m_injectedCount = 0;
    QHash<QString, QJsonObject> m_preferences; // user id → topic → channel → bool
};

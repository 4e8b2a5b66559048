#pragma once

#include "analytics/AnalyticsEvent.h"
#include "analytics/TelemetryIdentity.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

// The filter every analytics event passes before it may leave the machine: events outside the
// vocabulary or of someone else are dropped, and properties are rebuilt from allow-lists, so that a
// value nobody vetted (a message, a path, an address) never reaches the service.
class TelemetrySanitizer {
public:
    // What a property's value must be to pass.
    enum class Rule { Token, Int, Bool, Text, Interaction, Activity, Preset, Breakdown, Transition };
    using Rules = QList<QPair<QString, Rule>>;

    // Sent as "client" with every event.
    static inline const QString client = QStringLiteral("linux");
    static constexpr int telemetryVersion = 2;

    static const QSet<QString> &allowedEvents();

    // The event with its properties rebuilt, or none when it must not be sent. `identity` is who is
    // signed in; `active` whether the popup is open.
    static std::optional<AnalyticsEvent>
    sanitize(AnalyticsEvent event, const std::optional<TelemetryIdentity> &identity, bool active);
    // The allowed part of an event's properties.
    static QVariantMap properties(const QString &event, const QVariantMap &input);

    static bool valid(Rule rule, const QVariant &value);
    static QVariantMap allowlist(const QVariantMap &input, const Rules &rules);
    // Crash and error reports, rebuilt field by field.
    static QVariantList exceptions(const QVariant &list);
    static QVariantList images(const QVariant &list);

    // Field cleaners: the cleaned value, or none when nothing safe is left.
    static std::optional<QString> matching(const QVariant &value, const QRegularExpression &pattern);
    static std::optional<qint64> integer(const QVariant &value, qint64 maximum);
    static std::optional<QString> safeType(const QVariant &value);
    static std::optional<QString> baseName(const QVariant &value);
    static std::optional<QString> safeName(const QVariant &value);
    static std::optional<QString> symbol(const QVariant &value);

    // A number that is not a Bool (nor a character).
    static bool isNumber(const QVariant &value);
    // The map a value holds, when it is one.
    static std::optional<QVariantMap> map(const QVariant &value);
};

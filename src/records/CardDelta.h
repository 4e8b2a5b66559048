#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

// A tile's comparison with the previous period.
struct CardDelta {
    QString kind;                     // "change", "new", "no-prior"; others are carried as sent
    std::optional<QString> direction; // "up" or "down"
    std::optional<double> percent;
    std::optional<QString> tone; // "positive", "neutral"; anything else reads as negative
    std::optional<QString> from; // the formatted previous value

    static CardDelta fromJson(const QJsonValue &value, const QString &path = {});
    static CardDelta fromJson(const QByteArray &json);

    bool operator==(const CardDelta &) const = default;
};

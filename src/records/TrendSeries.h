#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

// One charted field. Identified by `key`.
struct TrendSeries {
    QString key;
    QString label;
    std::optional<QString> unit; // "ratio", "percent", or none for amounts and counts
    std::optional<QString> currency;
    std::optional<int> fractionDigits;
    QString kind; // "bar" draws bars; anything else a line
    std::optional<QString> role;
    QString color; // hexadecimal text

    const QString &id() const { return key; }

    static TrendSeries fromJson(const QJsonValue &value, const QString &path = {});
    static TrendSeries fromJson(const QByteArray &json);

    bool operator==(const TrendSeries &) const = default;
};

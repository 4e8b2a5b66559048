#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// One day of the chart. Identified by `day` ("yyyy-MM-dd").
struct TrendDay {
    QString day;
    // By series position; a null entry, or a list shorter than the series, means no value.
    QList<std::optional<double>> values;

    const QString &id() const { return day; }

    // The value of the series at `index`, if the day has one.
    std::optional<double> value(qsizetype index) const
    {
        return index >= 0 && index < values.size() ? values.at(index) : std::nullopt;
    }

    static TrendDay fromJson(const QJsonValue &value, const QString &path = {});
    static TrendDay fromJson(const QByteArray &json);

    bool operator==(const TrendDay &) const = default;
};

#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

// The chart's display settings as chosen in the settings menu.
struct TrendChartDisplay {
    QString type;
    bool smooth = false;
    bool grid = false;
    std::optional<bool> values;     // value labels on each point
    std::optional<QString> palette; // key of the chosen palette

    static TrendChartDisplay fromJson(const QJsonValue &value, const QString &path = {});
    static TrendChartDisplay fromJson(const QByteArray &json);

    bool operator==(const TrendChartDisplay &) const = default;
};

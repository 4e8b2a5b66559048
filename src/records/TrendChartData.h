#pragma once

#include "records/TrendChartDisplay.h"
#include "records/TrendDay.h"
#include "records/TrendSeries.h"

#include <QList>

// The series of the daily trend chart, one point per day.
struct TrendChartData {
    std::optional<QString> currency;          // used when a series has none
    std::optional<TrendChartDisplay> display; // none means the view's defaults
    QList<TrendSeries> series;                // legend order
    QList<TrendDay> points;                   // day order

    static TrendChartData fromJson(const QJsonValue &value, const QString &path = {});
    static TrendChartData fromJson(const QByteArray &json);

    bool operator==(const TrendChartData &) const = default;
};

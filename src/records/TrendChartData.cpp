/*
 * Decodes the daily trend chart from JSON, with its series and its points in separate lists.
 */
#include "records/TrendChartData.h"

#include "records/JsonReader.h"

TrendChartData TrendChartData::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Filled by position: these reads must keep the order in which the struct declares its
    // members.
    return TrendChartData{
        r.field<std::optional<QString>>("currency"),
        r.field<std::optional<TrendChartDisplay>>("display"),
        r.field<QList<TrendSeries>>("series"),
        r.field<QList<TrendDay>>("points"),
    };
}

TrendChartData TrendChartData::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

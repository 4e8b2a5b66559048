/*
 * Decodes the chart's display settings; the byte overload parses first and then delegates.
 */
#include "records/TrendChartDisplay.h"

#include "records/JsonReader.h"

TrendChartDisplay TrendChartDisplay::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // `smooth` and `grid` are both bool, so swapping their lines would compile and mix them up.
    return TrendChartDisplay{
        r.field<QString>("type"),
        r.field<bool>("smooth"),
        r.field<bool>("grid"),
        r.field<std::optional<bool>>("values"),
        r.field<std::optional<QString>>("palette"),
    };
}

TrendChartDisplay TrendChartDisplay::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

/*
 * Decodes one chart day; its values may hold nulls, which keep later values at their series'
 * position.
 */
#include "records/TrendDay.h"

#include "records/JsonReader.h"

TrendDay TrendDay::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return TrendDay{
        r.field<QString>("day"),
        r.field<QList<std::optional<double>>>("values"),
    };
}

TrendDay TrendDay::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

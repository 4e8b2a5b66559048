/*
 * Decodes the description of one charted field, from raw bytes or from a value already parsed.
 */
#include "records/TrendSeries.h"

#include "records/JsonReader.h"

TrendSeries TrendSeries::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Filled by position: `key` and `label` share a type, so a swapped pair would compile and fill
    // the wrong members.
    return TrendSeries{
        r.field<QString>("key"),
        r.field<QString>("label"),
        r.field<std::optional<QString>>("unit"),
        r.field<std::optional<QString>>("currency"),
        r.field<std::optional<int>>("fractionDigits"),
        r.field<QString>("kind"),
        r.field<std::optional<QString>>("role"),
        r.field<QString>("color"),
    };
}

TrendSeries TrendSeries::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

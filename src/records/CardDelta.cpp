/*
 * Reads a tile's comparison from JSON, passing its texts on without checking them against known
 * values.
 */
#include "records/CardDelta.h"

#include "records/JsonReader.h"

CardDelta CardDelta::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Order matters: direction, tone and from have the same type, so swapping them would compile.
    return CardDelta{
        r.field<QString>("kind"),
        r.field<std::optional<QString>>("direction"),
        r.field<std::optional<double>>("percent"),
        r.field<std::optional<QString>>("tone"),
        r.field<std::optional<QString>>("from"),
    };
}

CardDelta CardDelta::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

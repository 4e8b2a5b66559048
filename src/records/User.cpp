/*
 * Decodes the signed-in user from JSON.
 */
#include "records/User.h"

#include "records/JsonReader.h"

User User::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Three plain strings in a row: the compiler would not notice a swapped pair.
    return User{
        r.field<QString>("id"),
        r.field<QString>("email"),
        r.field<QString>("role"),
        r.field<std::optional<QString>>("analyticsAudience"),
    };
}

User User::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

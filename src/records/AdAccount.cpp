/*
 * Converts an advertising account to and from JSON and hashes it for Qt's hash containers.
 */
#include "records/AdAccount.h"

#include "records/JsonReader.h"
#include "records/JsonWriter.h"

#include <QHashFunctions>

AdAccount AdAccount::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // The values fill the members by position; all four are QString, so a swapped pair would still
    // compile and mix up the fields.
    return AdAccount{
        r.field<QString>("id"),
        r.field<QString>("name"),
        r.field<QString>("platform"),
        r.field<QString>("platformLabel"),
    };
}

AdAccount AdAccount::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

QJsonObject AdAccount::toJson() const
{
    QJsonObject o;
    JsonWriter::put(o, "id", id);
    JsonWriter::put(o, "name", name);
    JsonWriter::put(o, "platform", platform);
    JsonWriter::put(o, "platformLabel", platformLabel);
    return o;
}

size_t qHash(const AdAccount &account, size_t seed) noexcept
{
    // Hashes the same four members that == compares, so equal accounts get equal hashes.
    return qHashMulti(seed, account.id, account.name, account.platform, account.platformLabel);
}

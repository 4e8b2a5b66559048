/*
 * Decodes a user with an optional audience tag beside it, and combines the two on request.
 */
#include "records/MeResponse.h"

#include "records/JsonReader.h"

MeResponse MeResponse::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return MeResponse{
        r.field<User>("user"),
        r.field<std::optional<QString>>("analyticsAudience"),
    };
}

MeResponse MeResponse::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

User MeResponse::resolvedUser() const
{
    // Works on a copy, so `user` and operator== keep reflecting the decoded body.
    User resolved = user;
    if (!resolved.analyticsAudience) resolved.analyticsAudience = analyticsAudience;
    return resolved;
}

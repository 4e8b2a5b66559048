/*
 * Converts a workspace to and from JSON and hashes it for Qt's hash containers. toJson() writes
 * the names that fromJson() reads, so a renamed field must change in both.
 */
#include "records/Workspace.h"

#include "records/JsonReader.h"
#include "records/JsonWriter.h"

#include <QHashFunctions>

Workspace Workspace::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return Workspace{
        r.field<QString>("workspaceId"),
        r.field<QString>("name"),
        r.field<QString>("role"),
        r.field<std::optional<QString>>("logoUrl"),
    };
}

Workspace Workspace::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

QJsonObject Workspace::toJson() const
{
    QJsonObject o;
    JsonWriter::put(o, "workspaceId", workspaceId);
    JsonWriter::put(o, "name", name);
    JsonWriter::put(o, "role", role);
    JsonWriter::put(o, "logoUrl", logoUrl);
    return o;
}

// Uses only members that operator== compares, so equal workspaces get equal hashes, as QHash
// requires; keep it that way when adding a member.
size_t qHash(const Workspace &workspace, size_t seed) noexcept
{
    // An absent logo and an empty one are unequal, so they hash apart too.
    return qHashMulti(seed, workspace.workspaceId, workspace.name, workspace.role,
                      workspace.logoUrl.has_value(), workspace.logoUrl.value_or(QString()));
}

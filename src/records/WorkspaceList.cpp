/*
 * Decodes the workspace list: the entries become Workspace values, and the current one is given by
 * id, which may be absent.
 */
#include "records/WorkspaceList.h"

#include "records/JsonReader.h"

WorkspaceList WorkspaceList::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return WorkspaceList{
        r.field<QList<Workspace>>("workspaces"),
        r.field<std::optional<QString>>("currentWorkspaceId"),
    };
}

WorkspaceList WorkspaceList::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

/*
 * Reads one desktop alert from JSON, keeping topic and severity as plain text.
 */
#include "records/DesktopNotification.h"

#include "records/JsonReader.h"

DesktopNotification DesktopNotification::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Seven QString members in a row are filled by position, so a new or moved member must change
    // place here and in the struct together.
    return DesktopNotification{
        r.field<QString>("id"),
        r.field<QString>("workspaceId"),
        r.field<QString>("workspaceName"),
        r.field<QString>("topic"),
        r.field<QString>("severity"),
        r.field<QString>("title"),
        r.field<QString>("body"),
        r.field<std::optional<QString>>("href"),
        r.field<qint64>("createdAt"),
    };
}

DesktopNotification DesktopNotification::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

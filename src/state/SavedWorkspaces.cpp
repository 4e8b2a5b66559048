/*
 * Writes the organisation list and the active id as compact JSON and reads them back. The list is
 * written even when it is empty, while an unset active id leaves its key out; a decode error in
 * either discards the whole value.
 */
#include "state/SavedWorkspaces.h"

#include "records/JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray SavedWorkspaces::toJson() const
{
    QJsonArray list;
    for (const auto &workspace : workspaces)
        list.append(workspace.toJson());
    QJsonObject object{{QStringLiteral("workspaces"), list}};
    if (active)
        object.insert(QStringLiteral("active"), *active);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SavedWorkspaces> SavedWorkspaces::fromJson(const QByteArray &json)
{
    try {
        const JsonReader reader(JsonReader::parse(json), {});
        return SavedWorkspaces{reader.field<QList<Workspace>>("workspaces"),
                               reader.field<std::optional<QString>>("active")};
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

/*
 * Pairs the workspaces on offer with the id of the current one.
 */
#pragma once

#include "records/Workspace.h"

#include <QList>

// Answer of "workspaces.list" and "workspaces.select".
struct WorkspaceList {
    QList<Workspace> workspaces;
    // Refers to an entry by its `workspaceId`, not by its position in the list.
    std::optional<QString> currentWorkspaceId;

    static WorkspaceList fromJson(const QJsonValue &value, const QString &path = {});
    static WorkspaceList fromJson(const QByteArray &json);

    bool operator==(const WorkspaceList &) const = default;
};

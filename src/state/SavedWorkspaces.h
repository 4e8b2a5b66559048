#pragma once

#include "records/Workspace.h"

#include <QByteArray>
#include <QList>
#include <optional>

// The organisation list as saved between launches.
struct SavedWorkspaces {
    QList<Workspace> workspaces;
    std::optional<QString> active;

    bool operator==(const SavedWorkspaces &) const = default;

    QByteArray toJson() const;
    // Anything that does not decode reads as nothing saved.
    static std::optional<SavedWorkspaces> fromJson(const QByteArray &json);
};

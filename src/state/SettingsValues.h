#pragma once

#include "records/User.h"
#include "state/SavedLists.h"
#include "state/SavedWorkspaces.h"

#include <QMap>
#include <QStringList>
#include <QVariant>
#include <optional>

// Values read back from the settings file. The file may have been edited by hand, synced from
// another computer or cut short by a crash: a value not of the shape the app writes reads as
// absent (or as the fallback), never as something half-decoded.
struct SettingsValues {
    static int integer(const QVariant &value, int fallback);
    // The account and platform ids picked in an organisation: two comma-separated lists.
    static QStringList accountPicks(const QVariant &value);
    static std::optional<User> user(const QVariant &value);
    // Finite numbers only: the cells' colours compare against them.
    static std::optional<QMap<QString, double>> roasBaselines(const QVariant &value);
    static std::optional<SavedWorkspaces> workspaces(const QVariant &value);
    static std::optional<SavedLists> lists(const QVariant &value);
    // A notification cursor; 0 (from the start) when unreadable.
    static qint64 cursor(const QVariant &value);
};

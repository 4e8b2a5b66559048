#pragma once

#include <QJsonObject>
#include <QStringList>
#include <optional>

// What the users of one workspace changed about its dashboard; it lives on the service and every app
// shows the same.
struct WorkspaceSettings {
    bool templateSync = false;
    std::optional<QString> templateSyncId;
    bool budgetProgress = true;
    QStringList chartSeries{"spend", "funnel_fe_revenue", "funnel_fe_roas"};
    QJsonObject chartDisplay;  // "type", "palette", "values", "grid", "smooth" as chosen so far
    QStringList sourceColumns; // empty: the default columns
};

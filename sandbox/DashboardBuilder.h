#pragma once

#include "Scope.h"
#include "WidgetRequest.h"
#include "WorkspaceSettings.h"

#include <QJsonObject>

// The dashboard payload of "widget.line": status lines, tiles with their comparison, campaign rows, both
// sources tables and the per-account counts the client re-aggregates subsets from.
class DashboardBuilder {
public:
    static QJsonObject build(const Scope &scope, const WidgetRequest &request,
                             const WorkspaceSettings &settings);
};

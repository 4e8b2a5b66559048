#pragma once

#include "Period.h"
#include "Scope.h"
#include "WorkspaceSettings.h"

#include <QJsonObject>

// The sources and funnel table: one row per platform with a child row per ad account carrying its raw
// metrics, column sections for each funnel stage, and the totals row.
class SourcesTableBuilder {
public:
    static QJsonObject build(const Scope &scope, const Period &period, const WorkspaceSettings &settings);
    // Every column the user may pick, in catalogue order.
    static QStringList columnKeys();
    static QStringList defaultColumns();
    static QString logoPath(const QString &platform);
    static QString platformName(const QString &platform);
};

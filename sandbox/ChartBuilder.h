#pragma once

#include "Period.h"
#include "Scope.h"
#include "WorkspaceSettings.h"

#include <QJsonObject>

// The daily trend chart: the charted series with one point per day, the fields on offer and the palettes.
class ChartBuilder {
public:
    static QJsonObject build(const Scope &scope, const Period &period, const WorkspaceSettings &settings);
    static bool knownField(const QString &key);
    static bool knownPalette(const QString &key);
    static bool knownType(const QString &type);
    static constexpr int maxSeries = 16;
};

#pragma once

#include "records/DashboardChart.h"

#include <QList>
#include <QString>

// What the chart settings panel shows for a chart: the type choices, the three switches and the
// palettes, with the service's defaults where the chart has no display settings.
struct ChartSettingsState {
    struct Choice {
        QString value; // what the Store is sent
        QString label;
        QString symbol; // empty for a palette
        bool chosen = false;

        bool operator==(const Choice &) const = default;
    };

    QString type;
    QList<Choice> types;
    bool values = false;
    bool grid = true;
    bool smooth = true;
    bool smoothEnabled = true; // bars are never smoothed
    QList<Choice> palettes;    // empty when the chart offers none

    static ChartSettingsState of(const DashboardChart &chart);

    bool operator==(const ChartSettingsState &) const = default;
};

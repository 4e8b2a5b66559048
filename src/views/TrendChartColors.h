#pragma once

#include <QColor>

// The trend chart's palette.
struct TrendChartColors {
    QColor foreground;
    QColor muted;
    QColor border;
    QColor popover; // value card fill
    QColor spend;   // series with the role "spend" whose own colour does not parse
    QColor revenue; // likewise for "revenue"

    static const TrendChartColors &menuBar();
};

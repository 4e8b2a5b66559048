#pragma once

#include <QString>
#include <functional>

// The sizes of the sources funnel table.
struct SourcesTableMetrics {
    double rowHeight = 0;
    double headerHeight = 0;
    double buttonHeight = 0;
    double nameWidth = 0;
    double spendWidth = 0;
    double fontSize = 0;
    double headerFontSize = 0;
    double buttonFontSize = 0;
    double markSize = 0;
    double logoSize = 0;
    double cellPadding = 0;
    bool scrolls = false;
    // The natural width of a column, by its key.
    std::function<double(const QString &key)> width;

    // The popup's table.
    static const SourcesTableMetrics &mac();
    // Money columns are widest; ratios and sale counts narrowest.
    static double columnWidth(const QString &key);
};

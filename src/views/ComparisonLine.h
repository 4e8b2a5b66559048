#pragma once

#include "records/CardDelta.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <optional>

// The line under a tile's value comparing it with the previous period.
struct ComparisonLine {
    enum Kind {
        Hidden, // nothing to compare with
        Same,   // "Same as …" in the muted colour
        Change, // arrow, percent, "vs …"
        New,    // arrow, "from … …"
    };

    Kind kind = Hidden;
    QString symbol;  // the arrow; Change and New only
    QString percent; // Change only
    QString text;    // the muted text after the arrow and percent, or the whole "Same as …" line
    QColor color;    // of the arrow and percent, and of the Same line

    // 0 when missing; one decimal below 10, whole above (halves away from zero).
    static double roundedPercent(std::optional<double> percent);
    // `comparedTo` is the dashboard's label for the previous period.
    static ComparisonLine of(const CardDelta &delta, const std::optional<QString> &comparedTo,
                             const QLocale &locale);

    bool operator==(const ComparisonLine &) const = default;
};

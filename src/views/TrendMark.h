#pragma once

#include "records/TrendChartData.h"
#include "views/TrendScale.h"

#include <QList>

// One drawn value: a bar or a point of a line, at a day, at its plotted height, with the raw value
// kept for its label.
struct TrendMark {
    qsizetype series = 0; // position in the data's series
    qsizetype day = 0;    // position in the data's points
    double plotted = 0;   // in the left axis's domain
    double raw = 0;
    bool bar = false;

    // Every shown series' finite values, in shown order and day order within each series.
    static QList<TrendMark> of(const TrendChartData &data, const TrendScale &scale);

    bool operator==(const TrendMark &) const = default;
};

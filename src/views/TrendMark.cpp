/*
 * Turns chart data into a flat list of marks, placing each value through the scale; days where a
 * series has no finite value leave no mark.
 */
#include "views/TrendMark.h"

#include <cmath>

QList<TrendMark> TrendMark::of(const TrendChartData &data, const TrendScale &scale)
{
    QList<TrendMark> marks;
    for (const qsizetype i : scale.shown) {
        const bool bar = data.series.at(i).kind == QLatin1String("bar");
        for (qsizetype d = 0; d < data.points.size(); ++d) {
            const auto value = data.points.at(d).value(i);
            if (!value || !std::isfinite(*value)) continue;
            marks.append({i, d, scale.plotted(i, *value), *value, bar});
        }
    }
    return marks;
}

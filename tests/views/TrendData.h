/*
 * Builds chart input for tests in two steps: make the series, then pass them with a table of
 * numbers to get dated points. The table's rows must follow the order of the series, since nothing
 * else links them.
 */
#pragma once

#include "records/TrendChartData.h"

#include <QList>
#include <QString>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

// Chart data written compactly in tests: series, then each series' values by day (nan = none).
namespace TrendData {

// NaN is unequal even to itself, so gaps have to be detected with std::isnan, not ==.
inline const double none = std::numeric_limits<double>::quiet_NaN();

inline TrendSeries series(const QString &key, std::optional<QString> unit = {},
                          std::optional<QString> currency = {}, const QString &kind = QStringLiteral("line"))
{
    TrendSeries one;
    one.key = key;
    one.label = key;
    one.unit = std::move(unit);
    one.currency = std::move(currency);
    one.kind = kind;
    one.color = QStringLiteral("#5eead4");
    return one;
}

// `values[s][d]` is series s on day d; days run from 2026-06-01.
inline TrendChartData chart(const QList<TrendSeries> &series, const QList<QList<double>> &values)
{
    TrendChartData data;
    data.series = series;
    qsizetype days = 0;
    for (const auto &one : values)
        days = std::max(days, one.size());
    // Shorter rows are padded with empty values: {1, 2} and {5} give a second day of 2 and
    // nothing, so positions still match the series.
    for (qsizetype d = 0; d < days; ++d) {
        TrendDay day;
        day.day = QDate(2026, 6, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
        for (const auto &one : values)
            day.values.append(d < one.size() && !std::isnan(one.at(d)) ? std::optional<double>(one.at(d))
                                                                       : std::nullopt);
        data.points.append(day);
    }
    return data;
}

} // namespace TrendData

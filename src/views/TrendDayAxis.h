#pragma once

#include "records/TrendDay.h"

#include <QDate>
#include <QList>
#include <optional>

// The horizontal axis of the trend chart: calendar days from the first to the last, each in a slot of
// equal width, so that a missing day leaves a gap. Days whose text is not "yyyy-MM-dd" are not drawn.
class TrendDayAxis {
public:
    TrendDayAxis() = default;
    TrendDayAxis(const QList<TrendDay> &points, double left, double width);

    // The centre of the point's day, or nothing when its day does not parse.
    std::optional<double> x(qsizetype point) const;
    double slot() const { return m_slot; }
    // The point whose day lies nearest to `x` (the earlier one on a tie); nothing without days.
    std::optional<qsizetype> nearest(double x) const;

    const QList<QDate> &dates() const { return m_dates; }

private:
    QList<QDate> m_dates; // by point; invalid when the text does not parse
    QDate m_first;
    double m_left = 0;
    double m_slot = 0;
};

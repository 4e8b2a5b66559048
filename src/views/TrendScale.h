#pragma once

#include "records/TrendChartData.h"
#include "views/TrendAxisFormat.h"

#include <QList>
#include <QSet>
#include <QString>

// The value axes of the trend chart for the series the user has not hidden. Series far smaller than
// the largest amount, and ratios or percentages beside amounts, go to a right axis whose values are
// multiplied by `factor` into the left axis's domain, so that both fill the plot.
struct TrendScale {
    QList<qsizetype> shown; // positions of the visible series, in series order
    QSet<qsizetype> right;  // positions drawn against the right axis
    double factor = 1;      // right-axis value × factor = plotted value
    double bottom = 0;      // the value domain
    double top = 1;
    QList<double> ticks; // left-axis tick values, bottom to top
    TrendAxisFormat leftFormat;
    TrendAxisFormat rightFormat; // applied to tick ÷ factor

    static TrendScale of(const TrendChartData &data, const QSet<QString> &hidden);

    // The smallest of 1, 2, 2.5, 5, 10 times a power of ten that is at least `x` (with 0.1% slack,
    // so a step computed as 2.0000001 stays 2); 1 for anything not positive and finite.
    static double nice(double x);

    // The finite values of the series at `position`, in day order.
    static QList<double> values(const TrendChartData &data, qsizetype position);

    bool isRight(qsizetype position) const { return right.contains(position); }
    // The value the series at `position` is drawn at.
    double plotted(qsizetype position, double value) const
    {
        return isRight(position) ? value * factor : value;
    }
    QString rightText(double tick) const { return rightFormat.text(tick / factor); }
};

#pragma once

#include "records/TrendSeries.h"

#include <QList>
#include <QString>

// Tick labels of one value axis, chosen by the series drawn against it: "2.5x" or "40%" when they
// share one unit, else compact amounts ("$12K", "-1.5K") with the currency symbol they share.
class TrendAxisFormat {
public:
    TrendAxisFormat() = default;
    static TrendAxisFormat of(const QList<TrendSeries> &series);

    QString text(double value) const;

    // "x", "%" or empty.
    const QString &suffix() const { return m_suffix; }
    const QString &prefix() const { return m_prefix; }

    bool operator==(const TrendAxisFormat &) const = default;

private:
    bool m_unit = false;
    QString m_suffix;
    QString m_prefix;
};

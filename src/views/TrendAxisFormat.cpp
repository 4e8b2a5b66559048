/*
 * Chooses one label style for a whole axis from the units and currencies of its series, then
 * formats each tick with it. A shared unit takes precedence over a shared currency.
 */
#include "views/TrendAxisFormat.h"

#include "views/TrendFormatters.h"

#include <QSet>
#include <cmath>

TrendAxisFormat TrendAxisFormat::of(const QList<TrendSeries> &series)
{
    QSet<QString> units, currencies;
    for (const auto &one : series) {
        // A missing unit counts as an empty one, so a ratio series beside an amount series makes
        // two units and the axis is not labelled as a ratio.
        units.insert(one.unit.value_or(QString()));
        currencies.insert(one.currency.value_or(QString()));
    }
    TrendAxisFormat format;
    if (units.size() == 1 && !units.begin()->isEmpty()) {
        format.m_unit = true;
        format.m_suffix =
            *units.begin() == QLatin1String("ratio") ? QStringLiteral("x") : QStringLiteral("%");
    } else if (currencies.size() == 1 && !currencies.begin()->isEmpty()) {
        format.m_prefix = TrendFormatters::currencySymbol(*currencies.begin());
    }
    return format;
}

QString TrendAxisFormat::text(double value) const
{
    if (m_unit) return TrendFormatters::number(value, 0, 1, false) + m_suffix;
    // The sign goes before the symbol: "-$1.2K", not "$-1.2K".
    return (value < 0 ? QStringLiteral("-") : QString()) + m_prefix +
           TrendFormatters::compact(std::abs(value));
}

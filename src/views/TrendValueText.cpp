/*
 * Chooses the text by unit first, then currency, then plain number, so a ratio or percentage that
 * also carries a currency does not show as money.
 */
#include "views/TrendValueText.h"

#include "views/TrendFormatters.h"

#include <cmath>

namespace TrendValueText {

QString of(const TrendSeries &series, std::optional<double> value)
{
    if (!value || !std::isfinite(*value)) return QStringLiteral("—");
    const double v = *value;
    if (series.unit == QLatin1String("ratio")) return TrendFormatters::number(v, 2, 2, false) + u'x';
    if (series.unit == QLatin1String("percent")) return TrendFormatters::number(v, 1, 1) + u'%';
    if (series.currency && !series.currency->isEmpty()) {
        // Digits given by the series win but are held to 0 to 6, so 9 becomes 6; without them the
        // currency decides.
        const int digits = series.fractionDigits ? std::clamp(*series.fractionDigits, 0, 6)
                                                 : TrendFormatters::currencyDigits(*series.currency);
        // A code that is no currency still shows the number rather than nothing.
        if (auto text = TrendFormatters::currency(v, *series.currency, digits)) return *text;
    }
    const int digits = series.fractionDigits ? std::clamp(*series.fractionDigits, 0, 6) : 2;
    return TrendFormatters::number(v, 0, digits);
}

} // namespace TrendValueText

/*
 * Turns a tile's delta into the arrow, percentage, text and colour of its comparison line. The
 * percentage is rounded first and the kind is decided on the rounded figure, so a change too small
 * to print reads as "Same as".
 */
#include "views/ComparisonLine.h"

#include "views/StatusColors.h"
#include "views/Theme.h"

#include <cmath>

double ComparisonLine::roundedPercent(std::optional<double> percent)
{
    if (!percent || !std::isfinite(*percent)) return 0;
    // 9.96 becomes 10 here and later prints as "10%", without a decimal.
    if (*percent < 10) return std::round(*percent * 10) / 10;
    return std::round(*percent);
}

ComparisonLine ComparisonLine::of(const CardDelta &delta, const std::optional<QString> &comparedTo,
                                  const QLocale &locale)
{
    ComparisonLine line;
    const QString label = comparedTo.value_or(QStringLiteral("prev. period"));
    const double p = roundedPercent(delta.percent);

    // Has to come before the zero test, as a missing percentage counts as 0 and would read as
    // "Same as".
    if (delta.kind == QLatin1String("no-prior")) return line;
    const bool change = delta.kind == QLatin1String("change");
    // Unknown kinds end up here too, and so does a change of 0.04, which rounds to 0.
    if ((!change && delta.kind != QLatin1String("new")) || p == 0) {
        line.kind = Same;
        line.text = QStringLiteral("Same as ") + label;
        line.color = Theme::muted;
        return line;
    }

    if (delta.tone == QLatin1String("positive"))
        line.color = StatusColors::green;
    else if (delta.tone == QLatin1String("neutral"))
        line.color = Theme::muted;
    else
        line.color = StatusColors::red;

    if (change) {
        line.kind = Change;
        line.symbol = delta.direction == QLatin1String("up") ? QStringLiteral("arrowtriangle.up.fill")
                                                             : QStringLiteral("arrowtriangle.down.fill");
        // Tested after rounding: 999.4 prints as "999%", 999.5 as ">999%".
        if (p > 999)
            line.percent = QStringLiteral(">999%");
        else
            line.percent = locale.toString(p, 'f', p == std::trunc(p) ? 0 : 1) + QLatin1Char('%');
        line.text = QStringLiteral("vs ") + label;
    } else {
        line.kind = New;
        // Without a known direction a new value points up, whereas a change points down.
        line.symbol = delta.direction == QLatin1String("down") ? QStringLiteral("arrowtriangle.down.fill")
                                                               : QStringLiteral("arrowtriangle.up.fill");
        // Gives "from 0 vs prev. period", but a label without that prefix follows the figure
        // directly.
        const QString against =
            label.startsWith(QLatin1String("prev.")) ? QStringLiteral("vs ") + label : label;
        line.text =
            QStringLiteral("from ") + delta.from.value_or(QStringLiteral("0")) + QLatin1Char(' ') + against;
    }
    return line;
}

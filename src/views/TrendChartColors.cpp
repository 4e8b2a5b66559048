/*
 * Builds the palette on the first call, with four colours copied from Theme, and returns the same
 * object afterwards.
 */
#include "views/TrendChartColors.h"

#include "views/Theme.h"

const TrendChartColors &TrendChartColors::menuBar()
{
    static const TrendChartColors colors{Theme::foreground, Theme::muted,
                                         Theme::border,     QColor::fromRgbF(0.09f, 0.09f, 0.1f),
                                         Theme::accent,     QColor::fromRgbF(0.98f, 0.75f, 0.14f)};
    return colors;
}

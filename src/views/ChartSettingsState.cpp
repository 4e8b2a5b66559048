/*
 * Works out what the settings panel shows from a chart's optional display settings, with a default
 * for each one that is missing.
 */
#include "views/ChartSettingsState.h"

ChartSettingsState ChartSettingsState::of(const DashboardChart &chart)
{
    const std::optional<TrendChartDisplay> &display = chart.data.display;
    ChartSettingsState state;
    state.type = display ? display->type : QStringLiteral("line");
    state.types = {
        {QStringLiteral("line"), QStringLiteral("Line chart"), QStringLiteral("chart.xyaxis.line"), false},
        {QStringLiteral("bar"), QStringLiteral("Bar chart"), QStringLiteral("chart.bar.fill"), false},
    };
    // A type other than these two leaves neither choice marked.
    for (Choice &choice : state.types)
        choice.chosen = choice.value == state.type;
    // Values are off unless switched on, while grid and smooth are on when there are no display
    // settings.
    state.values = display && display->values.value_or(false);
    state.grid = !display || display->grid;
    state.smooth = !display || display->smooth;
    state.smoothEnabled = state.type != QLatin1String("bar");

    // A palette key the chart does not offer leaves no palette chosen.
    const QString palette = display && display->palette ? *display->palette : QStringLiteral("default");
    for (const DashboardChart::Palette &offered : chart.palettes)
        state.palettes.append({offered.key, offered.label, {}, offered.key == palette});
    return state;
}

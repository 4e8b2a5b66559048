/*
 * Checks how a chart's display settings become the state of its settings menu. Each row gives
 * optional display settings, with or without palettes on offer; ChartSettingsState::of() turns
 * them into a state, and summary() flattens that into one line, so a failure shows the whole state
 * at once.
 */
#include "views/ChartSettingsState.h"

#include <QTest>

// Lets the optional type be used as a test data column and fetched again.
Q_DECLARE_METATYPE(std::optional<TrendChartDisplay>)

// "type; values grid smooth (each on/off, smooth "disabled" when it cannot change); the chosen type and
// palette by value, "-" for none".
static QString summary(const ChartSettingsState &state)
{
    // Only the first chosen entry is reported, so a second one marked by mistake would not show in
    // the summary.
    const auto chosen = [](const QList<ChartSettingsState::Choice> &choices) {
        for (const ChartSettingsState::Choice &choice : choices) {
            if (choice.chosen) return choice.value;
        }
        return QStringLiteral("-");
    };
    const auto on = [](bool value) { return value ? QStringLiteral("on") : QStringLiteral("off"); };
    // All arguments go into one arg() call, which fills the places in a single pass, so a value
    // that itself contains a percent sign and digit is left alone. The fifth place holds "
    // disabled" or nothing and follows the smooth value directly, as in "smooth on disabled".
    return QStringLiteral("%1; values %2, grid %3, smooth %4%5; type %6; palette %7")
        .arg(state.type, on(state.values), on(state.grid), on(state.smooth),
             state.smoothEnabled ? QString() : QStringLiteral(" disabled"), chosen(state.types),
             chosen(state.palettes));
}

// Values and palette may be left out, which stands for settings that were saved without them.
static TrendChartDisplay display(const QString &type, bool smooth, bool grid, std::optional<bool> values = {},
                                 std::optional<QString> palette = {})
{
    return {type, smooth, grid, values, palette};
}

static QList<DashboardChart::Palette> palettes()
{
    return {{"default", "Default", {"#111111"}}, {"warm", "Warm", {"#ff0000", "#ff8800"}}};
}

class tst_ChartSettingsState : public QObject {
    Q_OBJECT

private slots:
    void of_data()
    {
        QTest::addColumn<std::optional<TrendChartDisplay>>("display");
        QTest::addColumn<bool>("offersPalettes");
        QTest::addColumn<QString>("summary");

        // With nothing saved, the defaults apply and the palette named "default" is marked.
        QTest::newRow("no display settings: a smooth line chart with grid lines")
            << std::optional<TrendChartDisplay>() << true
            << "line; values off, grid on, smooth on; type line; palette default";
        // The saved smooth flag is kept and still reads "on"; only the means to change it is
        // disabled.
        QTest::newRow("bars cannot be smoothed")
            << std::optional(display("bar", true, false, true)) << true
            << "bar; values on, grid off, smooth on disabled; type bar; palette default";
        QTest::newRow("a line chart as saved")
            << std::optional(display("line", false, true, false, "warm")) << true
            << "line; values off, grid on, smooth off; type line; palette warm";
        // The type is passed through as "area" although no choice matches it. No palettes are
        // offered here, so none can be marked.
        QTest::newRow("an unknown type marks no choice")
            << std::optional(display("area", true, true)) << false
            << "area; values off, grid on, smooth on; type -; palette -";
        // A saved palette that is not on offer does not fall back to "default", unlike a missing
        // one.
        QTest::newRow("a palette not offered marks none")
            << std::optional(display("line", true, true, std::nullopt, "cold")) << true
            << "line; values off, grid on, smooth on; type line; palette -";
    }
    void of()
    {
        QFETCH(std::optional<TrendChartDisplay>, display);
        QFETCH(bool, offersPalettes);
        QFETCH(QString, summary);
        DashboardChart chart;
        chart.data.display = display;
        if (offersPalettes) chart.palettes = palettes();
        const ChartSettingsState state = ChartSettingsState::of(chart);
        // The fetched column hides the function of the same name, hence the `::`.
        QCOMPARE(::summary(state), summary);
        QCOMPARE(state.palettes.size(), offersPalettes ? 2 : 0);
    }
};

QTEST_MAIN(tst_ChartSettingsState)
#include "tst_ChartSettingsState.moc"

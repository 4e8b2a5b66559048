/*
 * Checks decoding of the dashboard chart: its series, daily points, display settings and picker
 * lists. The fixture is parsed once before the tests, and each table row decodes an edited copy of
 * it. One table looks at what optional parts become when they are left out, and the other at the
 * error text for bad or missing values. Day values get their own test, because a gap can arise in
 * several ways.
 */
#include "DecodeCheck.h"
#include "records/DashboardChart.h"

#include <QTest>

class tst_DashboardChart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeChartDecodes();
    void missingDayValues();
    void defaults_data();
    void defaults();
    void edits_data();
    void edits();

private:
    // Shared by the tests and left unchanged after setup: editJson takes its root by value, so
    // edits affect only a copy.
    QJsonValue m_fixture;
};

// Qt Test calls this slot once before the others, so the fixture is ready by the time a test reads
// it.
void tst_DashboardChart::initTestCase()
{
    m_fixture = JsonReader::parse(readFixture(QStringLiteral("chart.json")));
}

void tst_DashboardChart::wholeChartDecodes()
{
    const DashboardChart chart = DashboardChart::fromJson(readFixture(QStringLiteral("chart.json")));
    QCOMPARE(chart.data.currency, QStringLiteral("USD"));
    QCOMPARE(chart.data.display, (TrendChartDisplay{"combo", true, false, true, "ocean"}));
    QCOMPARE(chart.data.series.size(), 3);
    // The unit is unset here and the currency is given. The ratio series below has a unit instead.
    QCOMPARE(chart.data.series[0], (TrendSeries{"spend", "Spend", {}, "USD", 0, "bar", "cost", "#4F7DF3"}));
    QCOMPARE(chart.data.series[1].unit, QStringLiteral("ratio"));
    QCOMPARE(chart.data.series[1].fractionDigits, 2);
    QCOMPARE(chart.data.series[2].currency, std::nullopt);
    QCOMPARE(chart.data.points.size(), 4);
    QCOMPARE(chart.options.size(), 4);
    QCOMPARE(chart.options[2], (DashboardChart::Option{"roas", "ROAS", "Overall"}));
    QCOMPARE(chart.selected, (QList<QString>{"spend", "roas", "ctr"}));
    QCOMPARE(chart.palettes[1], (DashboardChart::Palette{"mono", "Mono", {"#111111", "#777777"}}));
    // The chart data reads from the same object on its own.
    QCOMPARE(TrendChartData::fromJson(m_fixture), chart.data);
}

// Reading a day by series index gives nullopt for a null entry, for an index past the end of that
// day's list and for a negative index. Callers can therefore loop over the series without checking
// each day's length.
void tst_DashboardChart::missingDayValues()
{
    const DashboardChart chart = DashboardChart::fromJson(m_fixture);
    const QList<TrendDay> &points = chart.data.points;
    QCOMPARE(points[0].values, (QList<std::optional<double>>{310.5, 2.4, 1.2}));
    // The null in the middle keeps its place, so index 2 still gives 1.1 and later values don't
    // shift to another series.
    QCOMPARE(points[1].value(0), 290.0);
    QCOMPARE(points[1].value(1), std::nullopt); // null entry
    QCOMPARE(points[1].value(2), 1.1);
    QCOMPARE(points[2].value(0), 305.0);
    QCOMPARE(points[2].value(1), std::nullopt); // shorter than the series
    QCOMPARE(points[2].value(2), std::nullopt);
    QCOMPARE(points[3].value(0), std::nullopt);
    QCOMPARE(points[0].value(-1), std::nullopt);
}

void tst_DashboardChart::defaults_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("palettes");
    QTest::addColumn<bool>("display");

    QTest::newRow("all given") << QStringList{} << QStringList{"spend", "roas", "ctr"} << 4 << 2 << true;
    // Without a selection, the keys of the series are used in their order.
    QTest::newRow("no selected: every series in order")
        << QStringList{"-selected"} << QStringList{"spend", "roas", "ctr"} << 4 << 2 << true;
    // Null behaves like an absent key. Renaming the first series to "cpa" changes the result too,
    // which proves the default comes from the series and not from a fixed list.
    QTest::newRow("selected null, series reordered") << QStringList{"selected=null", R"(series[0].key="cpa")"}
                                                     << QStringList{"cpa", "roas", "ctr"} << 4 << 2 << true;
    // An empty list is a real choice of nothing, so the default must not replace it.
    QTest::newRow("selected empty stays empty")
        << QStringList{"selected=[]"} << QStringList{} << 4 << 2 << true;
    QTest::newRow("no options or palettes")
        << QStringList{"-options", "palettes=null"} << QStringList{"spend", "roas", "ctr"} << 0 << 0 << true;
    QTest::newRow("no display") << QStringList{"-display"} << QStringList{"spend", "roas", "ctr"} << 4 << 2
                                << false;
    // With no series there is nothing to select by default, and the result is an empty list, not
    // an error.
    QTest::newRow("no series, none selected")
        << QStringList{"series=[]", "points=[]", "-selected"} << QStringList{} << 4 << 2 << true;
}

void tst_DashboardChart::defaults()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, selected);
    QFETCH(int, options);
    QFETCH(int, palettes);
    QFETCH(bool, display);

    const DashboardChart chart = DashboardChart::fromJson(editJson(m_fixture, edits));
    QCOMPARE(chart.selected, selected);
    QCOMPARE(chart.options.size(), options);
    QCOMPARE(chart.palettes.size(), palettes);
    // Display settings stay unset when absent, so callers can tell that from settings that were
    // sent.
    QCOMPARE(chart.data.display.has_value(), display);
}

void tst_DashboardChart::edits_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("error"); // empty when it decodes

    const auto row = [](const char *name, QStringList edits, QString error) {
        QTest::newRow(name) << edits << error;
    };
    row("no series", {"-series"}, "series: is missing");
    row("no points", {"-points"}, "points: is missing");
    row("fractional digits", {"series[1].fractionDigits=2.5"},
        "series[1].fractionDigits: expected an integer");
    // Digits may be null, but a number with a fraction is refused, as in the row before.
    row("digits null", {"series[1].fractionDigits=null"}, {});
    row("series without color", {"-series[0].color"}, "series[0].color: is missing");
    // The kind is kept as text and not checked against a list, so an unknown one doesn't fail the
    // whole chart.
    row("unknown kind draws a line", {R"(series[0].kind="area")"}, {});
    row("day value as text", {R"(points[1].values[0]="290")"}, "points[1].values[0]: expected a number");
    row("day without values", {"-points[3].values"}, "points[3].values: is missing");
    // The display object may be left out as a whole, but once present it must have its "smooth"
    // key.
    row("display without smooth", {"-display.smooth"}, "display.smooth: is missing");
    row("display values as text", {R"(display.values="yes")"}, "display.values: expected true or false");
    row("option without group", {"-options[0].group"}, "options[0].group: is missing");
    row("palette colour as number", {"palettes[1].colors[0]=1"}, "palettes[1].colors[0]: expected a string");
    row("selected as text", {R"(selected="spend")"}, "selected: expected an array");
    // The chart data is read before the picker lists.
    row("chart data first", {"-series", "options=1"}, "series: is missing");
}

void tst_DashboardChart::edits()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, error);
    QCOMPARE(decodeFailure<DashboardChart>(editJson(m_fixture, edits)), error);
}

QTEST_GUILESS_MAIN(tst_DashboardChart)
#include "tst_DashboardChart.moc"

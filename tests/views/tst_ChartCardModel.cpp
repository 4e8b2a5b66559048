/*
 * Checks when the chart card is shown, and how long series hidden in the legend stay hidden, on
 * the model alone and without a window. Each test gets a new store, builds a ChartCardModel on it
 * and then changes the store, so the model has to follow changes made after its construction. The
 * visibility cases combine the setting, the presence of a chart and an optional dashboard
 * template.
 */
#include "FreshStore.h"
#include "views/ChartCardModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The smallest chart that can be drawn: one selected series and one day with one value for it.
DashboardChart chart()
{
    DashboardChart chart;
    TrendSeries spend;
    spend.key = spend.label = QStringLiteral("spend");
    spend.kind = QStringLiteral("bar");
    spend.color = QStringLiteral("#5EEAD4");
    chart.data.series = {spend};
    chart.data.points = {TrendDay{QStringLiteral("2026-06-01"), {1200.0}}};
    chart.selected = {QStringLiteral("spend")};
    return chart;
}

// Both arguments may be missing, and missing is not the same as empty: a template without a layout
// leaves the decision to its hidden sections. Passing `{}` gives the missing case.
DashboardTemplate dashboard(std::optional<QList<QList<QString>>> layout, std::optional<QList<QString>> hidden)
{
    DashboardTemplate t;
    t.id = QStringLiteral("t1");
    t.name = QStringLiteral("Mine");
    t.hiddenSections = hidden;
    if (layout) {
        QList<DashboardTemplate::LayoutRow> rows;
        for (const auto &items : *layout)
            rows.append({2, items});
        t.layout = rows;
    }
    return t;
}

} // namespace

// The card shows by the Store's rules for the chart, and only with a chart to draw.
class tst_ChartCardModel : public QObject {
    Q_OBJECT

    std::unique_ptr<FreshStore> m_fresh;

private slots:
    void init()
    {
        m_fresh = std::make_unique<FreshStore>();
        QTRY_VERIFY(!m_fresh->store.restoring());
    }

    // The models are locals of the tests, so they are gone before the store they were built on.
    void cleanup() { m_fresh.reset(); }

    void shown_data()
    {
        QTest::addColumn<bool>("showChart");
        QTest::addColumn<bool>("hasChart");
        QTest::addColumn<std::optional<DashboardTemplate>>("dashboard");
        QTest::addColumn<bool>("shown");

        const std::optional<DashboardTemplate> none;
        QTest::newRow("chart on, no template") << true << true << none << true;
        QTest::newRow("the setting off") << false << true << none << false;
        QTest::newRow("no chart") << true << false << none << false;
        // The chart counts wherever it stands in the layout, here second in the second row. The
        // next row hides only "sources", yet the chart is not shown: a layout without it is
        // enough. The last row has the same hidden list but no layout, and there the chart shows.
        QTest::newRow("layout with the chart")
            << true << true
            << std::optional(dashboard(QList<QList<QString>>{{"spend"}, {"roas", "chart"}}, {})) << true;
        QTest::newRow("layout without the chart")
            << true << true
            << std::optional(dashboard(QList<QList<QString>>{{"spend"}}, QList<QString>{"sources"})) << false;
        QTest::newRow("hidden sections with the chart")
            << true << true << std::optional(dashboard({}, QList<QString>{"chart"})) << false;
        QTest::newRow("hidden sections without the chart")
            << true << true << std::optional(dashboard({}, QList<QString>{"sources"})) << true;
    }

    void shown()
    {
        QFETCH(bool, showChart);
        QFETCH(bool, hasChart);
        QFETCH(std::optional<DashboardTemplate>, dashboard);
        QFETCH(bool, shown);
        Store &store = m_fresh->store;
        ChartCardModel card(store);
        // No chart has been set yet, so the card starts hidden.
        QVERIFY(!card.shown());
        QSignalSpy changed(&card, &ChartCardModel::shownChanged);

        store.setShowChart(showChart);
        if (hasChart) store.setChart(chart());
        if (dashboard) {
            // The list goes in first, so that the id has a template to refer to when it is chosen.
            store.setTemplates({*dashboard});
            store.setDashboardTemplate(dashboard->id);
        }
        QCOMPARE(card.shown(), shown);
        // The trend model gets the chart even in the rows where the card is hidden.
        if (hasChart) QCOMPARE(card.trend()->data(), chart().data);
        // Rows that end hidden have nothing left to turn off, and would give no signal below.
        if (!shown) return;

        // Turning the setting off hides the card and says so.
        changed.clear();
        store.setShowChart(false);
        QVERIFY(!card.shown());
        // The changes made while setting up were cleared above, so exactly one signal belongs to
        // the switch.
        QCOMPARE(changed.count(), 1);
    }

    // Series hidden in the legend stay hidden while the chart is replaced, but not once it was gone.
    void hiddenSeriesLastWhileThereIsAChart()
    {
        Store &store = m_fresh->store;
        ChartCardModel card(store);
        store.setChart(chart());
        card.trend()->toggle(QStringLiteral("spend"));
        DashboardChart other = chart();
        // The key stays "spend" and only the amount changes, from 1200 to 900. Hiding goes by key,
        // so it must outlast the new data.
        other.data.points.first().values = {900.0};
        store.setChart(other);
        QVERIFY(card.trend()->hidden().contains(QStringLiteral("spend")));

        // Removing the chart forgets the hidden keys. The same chart set again is therefore fully
        // shown, with no message in its place.
        store.setChart(std::nullopt);
        store.setChart(chart());
        QVERIFY(card.trend()->hidden().isEmpty());
        QCOMPARE(card.trend()->message(), QString());
    }
};

QTEST_MAIN(tst_ChartCardModel)
#include "tst_ChartCardModel.moc"

/*
 * Checks the model behind a trend chart and its legend. A test hands a chart to setData() and
 * reads back colours, display flags, the scale or the message. toggle() hides or shows a series by
 * its key, and legend, scale and message have to follow. Signal spies tell whether a change was
 * announced as a reset, as changed rows or not at all.
 */
#include "TrendData.h"
#include "views/Theme.h"
#include "views/TrendChartModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace TrendData;

class tst_TrendChartModel : public QObject {
    Q_OBJECT

private slots:
    // A series colour that does not parse falls back by role: spend and revenue take the palette's
    // colours, anything else is muted.
    void colors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("role");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QColor>("color");

        const auto &palette = TrendChartColors::menuBar();
        QTest::newRow("its own colour wins")
            << "#12AB34" << std::optional<QString>("spend") << "spend" << QColor::fromRgb(18, 171, 52);
        // QColor knows teal as a colour name, but here it counts as unparsable, so the palette
        // steps in. The role decides, although the key is cost.
        QTest::newRow("spend by role")
            << "teal" << std::optional<QString>("spend") << "cost" << palette.spend;
        QTest::newRow("revenue by role")
            << "" << std::optional<QString>("revenue") << "fe_revenue" << palette.revenue;
        // Four digits after the # are no valid colour, and without a role the key decides.
        QTest::newRow("by key without a role")
            << "#12AB" << std::optional<QString>() << "revenue" << palette.revenue;
        QTest::newRow("anything else") << "#12AB" << std::optional<QString>("cost") << "cac" << palette.muted;
    }

    void colors()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, role);
        QFETCH(QString, key);
        QFETCH(QColor, color);
        TrendSeries one = series(key);
        one.color = text;
        one.role = role;
        TrendChartModel model;
        model.setData(chart({one}, {{1}}));
        QCOMPARE(model.color(0), color);
        // The legend must show the same colour as the model gives for the series.
        QCOMPARE(model.legend()->data(model.legend()->index(0), TrendLegend::ColorRole).value<QColor>(),
                 color);
    }

    void palette()
    {
        const auto &palette = TrendChartColors::menuBar();
        QCOMPARE(palette.foreground, Theme::foreground);
        QCOMPARE(palette.spend, Theme::accent);
        QCOMPARE(palette.popover, QColor::fromRgbF(0.09f, 0.09f, 0.1f));
        QCOMPARE(palette.revenue, QColor::fromRgbF(0.98f, 0.75f, 0.14f));
    }

    // Without display settings lines are smooth, the grid is drawn and values are not.
    void displayDefaults()
    {
        TrendChartModel model;
        model.setData(chart({series("spend")}, {{1}}));
        QVERIFY(model.smooth());
        QVERIFY(model.grid());
        QVERIFY(!model.values());
        TrendChartData data = chart({series("spend")}, {{1}});
        // The three flags are the reverse of the defaults, so the same model must take them from
        // the new data.
        data.display = TrendChartDisplay{QStringLiteral("line"), false, false, true, std::nullopt};
        model.setData(data);
        QVERIFY(!model.smooth());
        QVERIFY(!model.grid());
        QVERIFY(model.values());
    }

    // An equal chart changes nothing, so nothing is drawn again.
    void equalChartChangesNothing()
    {
        TrendChartModel model;
        const auto data = chart({series("spend"), series("roas", QStringLiteral("ratio"))}, {{1, 2}, {3, 4}});
        model.setData(data);
        // The spies are attached after the first setData(), so they count just what the equal
        // second one emits.
        QSignalSpy changed(&model, &TrendChartModel::changed);
        QSignalSpy reset(model.legend(), &QAbstractItemModel::modelReset);
        model.setData(data);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(reset.count(), 0);
    }

    // Hiding a series updates its legend row in place; the ratio leaves the right axis once the amount
    // it was measured against is hidden, and the message follows what is left.
    void toggle()
    {
        TrendChartModel model;
        model.setData(
            chart({series("spend"), series("roas", QStringLiteral("ratio"))}, {{100, 200}, {3, 4}}));
        TrendLegend &legend = *model.legend();
        QVERIFY(legend.entries().at(1).right);
        QCOMPARE(model.message(), QString());
        QSignalSpy reset(&legend, &QAbstractItemModel::modelReset);
        QSignalSpy rows(&legend, &QAbstractItemModel::dataChanged);

        model.toggle(QStringLiteral("spend"));
        // A reset would make a view rebuild its legend items; dataChanged lets it keep them. The
        // count may be above one, since the ratio's row changes as well.
        QCOMPARE(reset.count(), 0);
        QVERIFY(rows.count() >= 1);
        QVERIFY(legend.entries().at(0).hidden);
        QVERIFY(!legend.entries().at(1).right);
        // The tool tip names what a click would do: Show for a hidden series, Hide for a visible
        // one.
        QCOMPARE(legend.data(legend.index(0), TrendLegend::ToolTipRole).toString(),
                 QStringLiteral("Show spend"));
        QCOMPARE(legend.data(legend.index(1), TrendLegend::ToolTipRole).toString(),
                 QStringLiteral("Hide roas"));

        // With both series hidden the message appears, and bringing one back clears it. The scale
        // then lists the index of spend alone, as roas stays hidden.
        model.toggle(QStringLiteral("roas"));
        QCOMPARE(model.message(), TrendChartModel::allHiddenText);
        model.toggle(QStringLiteral("spend"));
        QCOMPARE(model.message(), QString());
        QCOMPARE(model.scale().shown, QList<qsizetype>{0});
    }

    void message_data()
    {
        QTest::addColumn<TrendChartData>("data");
        QTest::addColumn<QString>("message");

        QTest::newRow("no series") << TrendChartData{} << TrendChartModel::noSeriesText;
        // Missing series outrank the days: the message is the same with or without them.
        QTest::newRow("no series, with days") << chart({}, {{}}) << TrendChartModel::noSeriesText;
        QTest::newRow("no days") << chart({series("spend")}, {}) << TrendChartModel::noDaysText;
        // The days exist but hold no numbers, which does not count as having no days, so the
        // message stays blank.
        QTest::newRow("days without values draw the plot")
            << chart({series("spend")}, {{none, none}}) << QString();
    }

    void message()
    {
        QFETCH(TrendChartData, data);
        QFETCH(QString, message);
        TrendChartModel model;
        model.setData(data);
        QCOMPARE(model.message(), message);
    }
};

QTEST_MAIN(tst_TrendChartModel)
#include "tst_TrendChartModel.moc"

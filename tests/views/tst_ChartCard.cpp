/*
 * Opens the popup with a trend chart in it and checks what a user sees there: hovered days, the
 * legend, currencies, messages and transitions. Data goes in through the Store: init() fills a new
 * one with the result of chart(), and a test may replace that chart before or after show() opens
 * the popup. Results are read back from the live item tree, by object name, shown text or QML
 * property. The lookup helpers need the window, so they work only after show(). The popup changes
 * over time, so many checks retry until they hold.
 */
#include "../support/QuickProbes.h"
#include "../support/TestPaths.h"
#include "app/MenuBarController.h"
#include "platform/StatusItem.h"
#include "records/Payload.h"
#include "state/Store.h"
#include "views/AppState.h"
#include "views/TrendChartModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>

// The QML modules are linked in statically. Without these imports the plugins would not be
// registered, and the engine in show() could not load the types.
Q_IMPORT_QML_PLUGIN(Marlowfin_AppPlugin)
Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

namespace {

// Reads the fixture and drops two keys of its dashboard object before parsing. QJsonObject is a
// value, so `dashboard` is a copy and has to be inserted back for the removal to count. A missing
// fixture aborts the whole run, since no test could mean anything without it.
Payload payload()
{
    QFile file(fixturePath(QStringLiteral("records/payload.json")));
    if (!file.open(QIODevice::ReadOnly)) qFatal("payload fixture missing");
    QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject dashboard = json.value(QStringLiteral("dashboard")).toObject();
    dashboard.remove(QStringLiteral("sourcesTable"));
    dashboard.remove(QStringLiteral("sources"));
    json.insert(QStringLiteral("dashboard"), dashboard);
    return Payload::fromJson(QJsonDocument(json).toJson());
}

// Leaves currency, unit and fraction digits unset, so that callers add only what their series
// needs.
TrendSeries series(const QString &key, const QString &label, const QString &color,
                   const QString &kind = "line")
{
    TrendSeries one;
    one.key = key;
    one.label = label;
    one.kind = kind;
    one.color = color;
    return one;
}

// Two weeks (or `days`) of spend, revenue and return on ad spend; the return goes to the right axis.
DashboardChart chart(const QString &kind = QStringLiteral("line"), int days = 14)
{
    // Spend shows no decimals while revenue keeps the default, which is why tests expect "$800"
    // next to "$2,560.00". The return stays a line whatever `kind` is, so a "bar" chart mixes bars
    // with one line.
    DashboardChart chart;
    TrendSeries spend = series("spend", "Spend", "#5EEAD4", kind);
    spend.currency = QStringLiteral("USD");
    spend.fractionDigits = 0;
    TrendSeries revenue = series("revenue", "Revenue", "#FABF24", kind);
    revenue.currency = QStringLiteral("USD");
    TrendSeries roas = series("roas", "ROAS", "#A78BFA");
    roas.unit = QStringLiteral("ratio");
    chart.data.series = {spend, revenue, roas};
    chart.data.display = TrendChartDisplay{kind, true, true, false, std::nullopt};
    // Each day's values are in the order of the series: spend, revenue, return. The tests'
    // expected texts come from these formulas. Day 0 gives s = 800 and r = 800 * 3.2 = 2560, so
    // the ratio is 3.2; day 1 gives 800 + 193.3 + 20, rounded to 1013. Changing a constant means
    // changing those texts too.
    for (int d = 0; d < days; ++d) {
        const double s = 800 + 300 * std::sin(d * 0.7) + 20 * d;
        const double r = s * (2.4 + 0.8 * std::cos(d * 0.5));
        chart.data.points.append(TrendDay{QDate(2026, 6, 1).addDays(d).toString(Qt::ISODate),
                                          {std::round(s), std::round(r), r / s}});
    }
    chart.selected = {"spend", "revenue", "roas"};
    return chart;
}

} // namespace

using namespace QuickProbes;

// The trend chart in the real popup, over a Store of its own with a private settings file.
class tst_ChartCard : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared so that what is used comes before its user: the store takes the settings, the state
    // takes the store, and the controller takes state, item and engine by reference. Destruction
    // in reverse order then matches cleanup().
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<StatusItem> m_item;
    std::unique_ptr<MenuBarController> m_controller;
    // Filled by the engine's handler in show(), emptied by init() and checked by cleanup(), so a
    // single QML warning fails the test that caused it.
    QList<QString> m_warnings;

    QQuickWindow *window() const { return m_controller->panel(); }

    // By object name, through the item tree: a Repeater's delegates are not the QObject children of
    // their item parent.
    QQuickItem *find(const QString &name) const
    {
        // The first match in tree order is returned, whether it is visible or not, and null when
        // there is none. Tests that care about visibility pass the result to seen().
        QList<QQuickItem *> items;
        allItems(window()->contentItem(), items);
        for (QQuickItem *item : items)
            if (item->objectName() == name) return item;
        return nullptr;
    }
    QQuickItem *plot() const { return find(QStringLiteral("trendPlot")); }
    QQuickItem *card() const { return find(QStringLiteral("trendCard")); }

    // The shown text item reading exactly `text`.
    QQuickItem *shownText(const QString &text) const
    {
        // The class name is compared whole, so a Text whose QML adds properties, and which
        // therefore has a generated class name, is not matched. The text must be equal too: "ROAS"
        // does not find "ROAS (right axis)".
        QList<QQuickItem *> items;
        allItems(window()->contentItem(), items);
        for (QQuickItem *item : items)
            if (item->metaObject()->className() == QByteArray("QQuickText") &&
                item->property("text").toString() == text && seen(item))
                return item;
        return nullptr;
    }

    // The item reports the area in its own coordinates. It is mapped to the scene so that it can
    // be compared with sceneRect() and used for mouse positions.
    QRectF plotArea() const { return plot()->mapRectToScene(plot()->property("plotArea").toRectF()); }

    // The scene point over the plot at `fraction` of its width, halfway down.
    QPoint over(double fraction) const
    {
        // The result is rounded to a whole pixel, so checks against it have to allow for about one
        // pixel.
        const QRectF area = plotArea();
        return QPointF(area.left() + fraction * area.width(), area.center().y()).toPoint();
    }

    void click(QQuickItem *item)
    {
        QTest::mouseClick(window(), Qt::LeftButton, {}, sceneRect(item).center().toPoint());
    }

    // Opens the popup on whatever the Store holds by now. The warnings handler is connected before
    // the controller exists, so warnings raised while it loads the QML are collected as well. It
    // returns once the window is active and the chart card is seen, which the mouse events in the
    // tests rely on.
    void show()
    {
        m_engine.reset(new QQmlEngine);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        connect(m_engine.get(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
            for (const QQmlError &w : warnings)
                m_warnings << w.toString();
        });
        m_item.reset(new StatusItem);
        m_controller.reset(new MenuBarController(*m_state, *m_item, *m_engine));
        QSignalSpy revealed(m_controller.get(), &MenuBarController::revealed);
        // wait() counts only signals that arrive while it runs, so the reveal has to come after
        // show() has returned.
        m_controller->show(QRect(40, 0, 24, 24));
        QVERIFY(revealed.wait());
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTRY_VERIFY(seen(find(QStringLiteral("chartCard"))));
    }

private slots:
    // Gives each test and each data row a new store. The settings file has the same path every
    // time, so it is cleared first, and the server URL is written before the Store is built on it.
    // The en_US locale is needed for expected texts such as "$1,013" and "Jun 3".
    void init()
    {
        m_warnings.clear();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        m_settings.reset(new QSettings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
        m_settings->clear();
        m_settings->setValue(QStringLiteral("serverURL"), QStringLiteral("http://127.0.0.1:9"));
        m_store.reset(new Store({m_settings.get()}));
        // The chart and the rest are set only after restoring has ended, so that the restore
        // cannot run over them.
        QTRY_VERIFY(!m_store->restoring());
        m_state.reset(new AppState(*m_store));
        // Set before show() loads any QML, and taken back in cleanup() only after the engine is
        // gone.
        AppState::setShared(m_state.get());
        m_store->setUser(
            User{QStringLiteral("u1"), QStringLiteral("ada@example.com"), QStringLiteral("owner"), {}});
        m_store->setPeriod(QStringLiteral("last_14"));
        m_store->setPayload(payload());
        m_store->setChart(chart());
    }

    // Takes things down from user to used: the controller holds references to the item, engine and
    // state, and the state to the store. The shared pointer is cleared before its AppState is
    // deleted, so it never dangles. Warnings are checked last, which also catches those raised
    // while the popup is being destroyed.
    void cleanup()
    {
        m_controller.reset();
        m_item.reset();
        m_engine.reset();
        AppState::setShared(nullptr);
        m_state.reset();
        m_store.reset();
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join(QLatin1Char('\n'))));
    }

    // The pointer selects the nearest day; its values show in a card that stays inside the plot, also
    // at both edges. Leaving the plot clears the selection.
    void pointerSelectsTheNearestDay_data()
    {
        // The fractions lie off the day centres on purpose. 1.4 / 14 is between the centres 0.5 /
        // 14 and 1.5 / 14 but closer to the second, so it must pick June 2. 7.2 / 14 is closest to
        // 7.5 / 14, which is day 7, June 8.
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("spend");

        // Fourteen days: day i is centred at (i + 0.5) / 14 of the plot's width.
        QTest::newRow("left edge") << 0.002 << "2026-06-01"
                                   << "$800";
        QTest::newRow("nearer the second day") << 1.4 / 14 << "2026-06-02"
                                               << "$1,013";
        QTest::newRow("middle") << 7.2 / 14 << "2026-06-08"
                                << "$645";
        QTest::newRow("right edge") << 0.998 << "2026-06-14"
                                    << "$1,156";
    }

    void pointerSelectsTheNearestDay()
    {
        QFETCH(double, fraction);
        QFETCH(QString, day);
        QFETCH(QString, spend);
        show();
        QVERIFY(!seen(card()));

        // The first move brings the pointer into the plot, so the second one is a move within it
        // from a known place.
        QTest::mouseMove(window(), over(0.5));
        QTest::mouseMove(window(), over(fraction));
        QTRY_COMPARE(plot()->property("selectedDay").toString(), day);
        QTRY_VERIFY(seen(card()));
        QVERIFY(shownText(spend));
        QVERIFY(card()->isAncestorOf(shownText(spend)));
        // Widened by half a pixel, since items can lie at fractional positions.
        const QRectF area = plotArea().adjusted(-0.5, -0.5, 0.5, 0.5);
        // Retried, because the card may still be on its way to its place when it is first seen.
        QTRY_VERIFY2(area.contains(sceneRect(card())),
                     qPrintable(QStringLiteral("card %1,%2 %3 wide in %4..%5")
                                    .arg(sceneRect(card()).x())
                                    .arg(sceneRect(card()).y())
                                    .arg(sceneRect(card()).width())
                                    .arg(area.left())
                                    .arg(area.right())));
        // The marker stands on the selected day, within the plot.
        QQuickItem *marker = find(QStringLiteral("trendMarker"));
        QVERIFY(seen(marker));
        QVERIFY(area.contains(sceneRect(marker)));
        // The pointer is at most half a day's width from the nearest centre; the extra pixel
        // covers the rounding in over(). At the left edge the distance is 0.5 / 14 - 0.002 of the
        // width, just inside the limit.
        QVERIFY(qAbs(sceneRect(marker).center().x() - over(fraction).x()) <= area.width() / 14 / 2 + 1);
        if (fraction > 0.99)
            QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                                   QStringLiteral("chart-selected-right-edge.png")));

        // Below the chart: the pointer left the plot.
        QTest::mouseMove(window(),
                         sceneRect(find(QStringLiteral("chartCard"))).bottomLeft().toPoint() + QPoint(4, 40));
        // An empty string stands for no selected day.
        QTRY_COMPARE(plot()->property("selectedDay").toString(), QString());
        QTRY_VERIFY(!seen(card()));
        QVERIFY(!seen(find(QStringLiteral("trendMarker"))));
    }

    // A preview day shows its card without the pointer; the pointer's day wins while it is there.
    void previewDay()
    {
        show();
        find(QStringLiteral("chartCard"))->setProperty("previewDay", QStringLiteral("2026-06-03"));
        QTRY_VERIFY(seen(card()));
        // `shownDay` is the day the card describes, whether it comes from the preview or from the
        // pointer, while `selectedDay` in the test above follows the pointer.
        QCOMPARE(plot()->property("shownDay").toString(), QStringLiteral("2026-06-03"));
        QVERIFY(card()->isAncestorOf(shownText(QStringLiteral("Jun 3"))));
        QTest::mouseMove(window(), over(0.5));
        QTest::mouseMove(window(), over(0.998));
        QTRY_COMPARE(plot()->property("shownDay").toString(), QStringLiteral("2026-06-14"));
    }

    // The legend hides and shows series; with all hidden it stays, so a series can come back.
    void legendHidesAndShows()
    {
        show();
        // The legend adds "(right axis)" to the label and the value card does not, so the two
        // texts can be told apart while the series is shown.
        QQuickItem *roas = shownText(QStringLiteral("ROAS (right axis)"));
        QVERIFY(roas);
        QTest::mouseMove(window(), over(0.5));
        QTRY_VERIFY(seen(card()));
        QVERIFY(shownText(QStringLiteral("ROAS")));

        QQuickItem *entry = find(QStringLiteral("legend:roas"));
        QVERIFY(entry->isAncestorOf(roas));
        // Entries are laid out shorter than their text; a click near the text's top still counts.
        const QRectF text = sceneRect(roas);
        QTest::mouseClick(window(), Qt::LeftButton, {}, QPointF(text.center().x(), text.top() + 2).toPoint());
        // Hidden: dimmed, no longer on the right axis, and gone from the value card; the entry stays the
        // same item, so keyboard focus on it survives.
        QCOMPARE(find(QStringLiteral("legend:roas")), entry);
        QTRY_VERIFY(entry->opacity() < 1);
        // The plain label must still be found, now in the legend. The null check comes first
        // because isAncestorOf() is asked about the same lookup.
        QVERIFY(shownText(QStringLiteral("ROAS")) &&
                !card()->isAncestorOf(shownText(QStringLiteral("ROAS"))));
        QVERIFY(!shownText(QStringLiteral("ROAS (right axis)")));

        click(find(QStringLiteral("legend:spend")));
        click(find(QStringLiteral("legend:revenue")));
        // With the third series gone, the message takes the place of the plot and its card. The
        // legend has to stay clickable, as the click on revenue below is the only way back in this
        // test.
        QTRY_VERIFY(shownText(TrendChartModel::allHiddenText));
        QVERIFY(!seen(plot()));
        QVERIFY(!seen(card()));
        QVERIFY(
            saveScreenshot(window(), besideTest(SCREENSHOTS_DIR), QStringLiteral("chart-all-hidden.png")));

        click(find(QStringLiteral("legend:revenue")));
        QTRY_VERIFY(seen(plot()));
        QVERIFY(!shownText(TrendChartModel::allHiddenText));
        QCOMPARE(find(QStringLiteral("legend:revenue"))->opacity(), 1.0);
    }

    // Amounts without a currency of their own are in the chart's currency: in the value card and on
    // the axis; a series' own currency wins, and two currencies on one axis leave it without a symbol.
    void chartCurrency_data()
    {
        QTest::addColumn<QString>("spendCurrency");
        QTest::addColumn<QString>("revenueCurrency");
        QTest::addColumn<QString>("spend");
        QTest::addColumn<QString>("revenue");
        QTest::addColumn<QString>("axisPrefix");

        // Amounts are those of the first day, 800 and 2560. In the last row spend is in dollars
        // and revenue in euros on the same axis, so no single symbol would be right and the prefix
        // is empty.
        QTest::newRow("none of their own") << QString() << QString() << "€800"
                                           << "€2,560.00"
                                           << "€";
        QTest::newRow("their own") << "USD"
                                   << "USD"
                                   << "$800"
                                   << "$2,560.00"
                                   << "$";
        QTest::newRow("one of its own") << "USD" << QString() << "$800"
                                        << "€2,560.00" << QString();
    }
    void chartCurrency()
    {
        QFETCH(QString, spendCurrency);
        QFETCH(QString, revenueCurrency);
        QFETCH(QString, spend);
        QFETCH(QString, revenue);
        QFETCH(QString, axisPrefix);
        DashboardChart euros = chart();
        euros.data.currency = QStringLiteral("EUR");
        // An empty column means that the series has no currency. It becomes nullopt rather than an
        // optional holding an empty string, since only a missing value is meant to fall back to
        // the chart's currency.
        const auto own = [](const QString &code) {
            return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
        };
        euros.data.series[0].currency = own(spendCurrency);
        euros.data.series[1].currency = own(revenueCurrency);
        m_store->setChart(euros);
        show();

        // The preview day opens the value card on June 1 without any mouse movement.
        find(QStringLiteral("chartCard"))->setProperty("previewDay", QStringLiteral("2026-06-01"));
        QTRY_VERIFY(seen(card()));
        QVERIFY2(shownText(spend) && card()->isAncestorOf(shownText(spend)), qPrintable(spend));
        QVERIFY2(shownText(revenue) && card()->isAncestorOf(shownText(revenue)), qPrintable(revenue));
        // The ratio is no money: it keeps its own text.
        QVERIFY(card()->isAncestorOf(shownText(QStringLiteral("3.20x"))));
        // Axis ticks depend on the scale, so the format is asked directly: 12,000 must read
        // "€12K", "$12K" or plain "12K". The left axis is the one for spend and revenue.
        const auto *model = plot()->property("model").value<TrendChartModel *>();
        QVERIFY(model);
        QCOMPARE(model->scale().leftFormat.prefix(), axisPrefix);
        QCOMPARE(model->scale().leftFormat.text(12'000), axisPrefix + QStringLiteral("12K"));
        if (spendCurrency.isEmpty())
            QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                                   QStringLiteral("chart-chart-currency.png")));
    }

    void messages_data()
    {
        QTest::addColumn<DashboardChart>("chart");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("screenshot");

        // The values are cleared along with the series, so that every day still has as many values
        // as there are series. The other chart keeps its series and loses its days, which must
        // give a different message.
        DashboardChart noSeries = chart();
        noSeries.data.series.clear();
        for (auto &day : noSeries.data.points)
            day.values.clear();
        DashboardChart noDays = chart();
        noDays.data.points.clear();
        QTest::newRow("no series") << noSeries << TrendChartModel::noSeriesText << "chart-pick-a-field.png";
        QTest::newRow("no days") << noDays << TrendChartModel::noDaysText << "chart-no-data.png";
    }

    void messages()
    {
        QFETCH(DashboardChart, chart);
        QFETCH(QString, message);
        QFETCH(QString, screenshot);
        m_store->setChart(chart);
        show();
        QQuickItem *text = shownText(message);
        QVERIFY(text);
        // The message replaces the plot; it is not drawn on top of an empty one.
        QVERIFY(!seen(plot()));
        // Centred in the plot's frame.
        const QRectF frame = sceneRect(text->parentItem());
        QVERIFY(qAbs(sceneRect(text).center().x() - frame.center().x()) < 1);
        QVERIFY(qAbs(sceneRect(text).center().y() - frame.center().y()) < 1);
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR), screenshot));
    }

    // The header's accessory slot takes the chart's pickers at its right, beside the legend.
    // The chart's pickers sit at the header's right; the legend wraps before them.
    void accessory()
    {
        show();
        QQuickItem *chartCard = find(QStringLiteral("chartCard"));
        QList<QQuickItem *> items;
        allItems(chartCard, items);
        QQuickItem *fields = nullptr;
        QQuickItem *settings = nullptr;
        for (QQuickItem *item : items) {
            // QML types get a generated suffix on their class name, so only the start can be
            // compared.
            const QByteArray type = item->metaObject()->className();
            if (type.startsWith("ChartFieldsMenu")) fields = item;
            if (type.startsWith("ChartSettingsMenu")) settings = item;
        }
        QVERIFY(fields && settings);
        QTRY_VERIFY(seen(fields) && seen(settings));
        // The card's content begins 12 pixels in from its edges. The settings button must touch
        // the top right corner of that area, with the fields button to its left.
        const QRectF inside = sceneRect(chartCard).adjusted(12, 12, -12, -12);
        QVERIFY(inside.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(fields)));
        QCOMPARE(sceneRect(settings).right(), inside.right());
        QCOMPARE(sceneRect(settings).top(), inside.top());
        QVERIFY(sceneRect(fields).right() <= sceneRect(settings).left());
        // The return is the last series, so its entry is the one that would run into the pickers
        // if the legend did not leave them room.
        QTRY_VERIFY(sceneRect(find(QStringLiteral("legend:roas"))).right() < sceneRect(fields).left());
    }

    // The card follows the Store's visibility rules.
    void hiddenByTheStore()
    {
        show();
        m_store->setShowChart(false);
        QTRY_VERIFY(!seen(find(QStringLiteral("chartCard"))));
        m_store->setShowChart(true);
        QTRY_VERIFY(seen(find(QStringLiteral("chartCard"))));
        // The setting is on again at this point, so it is the missing chart alone that hides the
        // card.
        m_store->setChart(std::nullopt);
        QTRY_VERIFY(!seen(find(QStringLiteral("chartCard"))));
    }

    // Showing the chart, another period, a series hidden and a setting changed each play a transition of
    // the plot, and once it is over nothing keeps running.
    void transitionsEnd_data()
    {
        // The text is both the row's name and the switch in the test. "values switched on" and
        // "bars" share the last branch there.
        QTest::addColumn<QString>("change");
        QTest::newRow("shown again") << "shown again";
        QTest::newRow("another period") << "another period";
        QTest::newRow("series hidden") << "series hidden";
        QTest::newRow("values switched on") << "values switched on";
        QTest::newRow("bars") << "bars";
    }

    void transitionsEnd()
    {
        QFETCH(QString, change);
        show();
        QQuickItem *chartPlot = plot();
        // The plot is known here only as a QQuickItem, so the signal is named by string. A wrong
        // name would show up only at run time, which is what the isValid() check is for.
        QSignalSpy animating(chartPlot, SIGNAL(animatingChanged()));
        QVERIFY(animating.isValid());
        // The transition of the first showing has to end and its signals be dropped, or they would
        // be taken for those of the change under test.
        QTRY_VERIFY(!chartPlot->property("animating").toBool());
        animating.clear();

        if (change == "shown again") {
            m_controller->hide();
            QTRY_VERIFY(!window()->isVisible());
            QSignalSpy revealed(m_controller.get(), &MenuBarController::revealed);
            m_controller->show(QRect(40, 0, 24, 24));
            QVERIFY(revealed.wait());
        } else if (change == "another period") {
            m_store->setChart(chart(QStringLiteral("line"), 30));
        } else if (change == "series hidden") {
            click(find(QStringLiteral("legend:roas")));
        } else {
            // Each of these rows differs from the chart already shown in one way: bars with values
            // still off, or lines with values on.
            DashboardChart changed = chart(change == "bars" ? QStringLiteral("bar") : QStringLiteral("line"));
            changed.data.display->values = change != "bars";
            m_store->setChart(changed);
        }
        // The recorded signal proves that a transition started, even if it has already finished by
        // the time of this check.
        QTRY_VERIFY(!animating.isEmpty());
        QTRY_VERIFY(!chartPlot->property("animating").toBool());
        // Searches all descendants. The list must not be empty, or the loop would pass without
        // having checked a single animation.
        const auto transitions = chartPlot->findChildren<QAbstractAnimation *>();
        QVERIFY(!transitions.isEmpty());
        for (const QAbstractAnimation *one : transitions)
            QCOMPARE(one->state(), QAbstractAnimation::Stopped);
    }

    // Evidence of the looks: axes, bars, values, grid and smoothing.
    void looks_data()
    {
        QTest::addColumn<DashboardChart>("chart");
        QTest::addColumn<QString>("screenshot");

        QTest::newRow("lines with a right axis") << chart() << "chart-lines-right-axis.png";
        QTest::newRow("bars") << chart(QStringLiteral("bar")) << "chart-bars.png";
        // Each of these rows changes one display flag, so its picture can be held against the
        // first row's.
        DashboardChart values = chart();
        values.data.display->values = true;
        QTest::newRow("values") << values << "chart-values.png";
        DashboardChart noGrid = chart();
        noGrid.data.display->grid = false;
        QTest::newRow("grid off") << noGrid << "chart-grid-off.png";
        DashboardChart straight = chart();
        straight.data.display->smooth = false;
        QTest::newRow("smooth off") << straight << "chart-smooth-off.png";
    }

    // Checks only that the plot is seen and the picture was saved; judging the looks is left to
    // whoever opens the files.
    void looks()
    {
        QFETCH(DashboardChart, chart);
        QFETCH(QString, screenshot);
        m_store->setChart(chart);
        show();
        QVERIFY(seen(plot()));
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR), screenshot));
    }
};

QTEST_MAIN(tst_ChartCard)
#include "tst_ChartCard.moc"

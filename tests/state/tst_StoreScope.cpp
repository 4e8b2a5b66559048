/*
 * Qt Test cases that drive a Store against a sandbox service process and check what it shows
 * before, during and after a save or a switch. One sandbox serves the whole run, while each test
 * gets its own settings directory, its own Rig and a fresh sign-in. Tests inject a failing answer,
 * start a Store coroutine, look at the state at once, then wait for the coroutine and look again.
 * Held answers fix the order of events: wait until the request has arrived, do the competing
 * action, then release.
 */
#include "StoreRig.h"

#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// Builds a rule that answers one RPC operation with status 500 and a JSON body carrying the
// message. Tests look for that message, alone or after a prefix, in the store's error.
QJsonObject fault(const QString &op, const QString &message, int delayMs = 0)
{
    QJsonObject faultSpec{{"path", "/api/native/rpc"}, {"op", op}, {"mode", "status"}, {"status", 500},
                     {"body", QString::fromUtf8(QJsonDocument(QJsonObject{{"message", message}}).toJson())}};
    // A delay of 0 leaves the key out altogether.
    if (delayMs)
        faultSpec.insert("delayMs", delayMs);
    return faultSpec;
}

// The same failure, answered only when the test releases it.
QJsonObject heldFault(const QString &op, const QString &message)
{
    // Whoever injects this must call releaseHeld() before waiting for the coroutine that made the
    // request, or the wait has no answer to end it.
    QJsonObject faultSpec = fault(op, message);
    faultSpec.insert("held", true);
    return faultSpec;
}

// Series c and a plotted, b offered, two palettes; no display settings.
DashboardChart chartFixture()
{
    DashboardChart chart;
    for (const char *key : {"a", "b", "c"})
        chart.options.append({QString::fromLatin1(key), QString::fromLatin1(key), QStringLiteral("g")});
    // Deliberately not in option order (a, b, c), so a test can tell whether a change sorts the
    // selection or keeps it as it was.
    chart.selected = {QStringLiteral("c"), QStringLiteral("a")};
    TrendSeries c;
    c.key = QStringLiteral("c");
    c.kind = QStringLiteral("line");
    c.color = QStringLiteral("#111111");
    TrendSeries a = c;
    a.key = QStringLiteral("a");
    a.color = QStringLiteral("#222222");
    chart.data.series = {c, a};
    // Values are matched to series by position: on the last day c has 3.0 and a has no value.
    // Dropping a series must drop the same position from the values of each day.
    chart.data.points = {TrendDay{QStringLiteral("2025-03-13"), {1.0, 2.0}},
                         TrendDay{QStringLiteral("2025-03-14"), {3.0, std::nullopt}}};
    // One palette with two colours, matched to the series by position: c would turn #ff0000 and a
    // #00ff00.
    chart.palettes = {{QStringLiteral("warm"), QStringLiteral("Warm"), {QStringLiteral("#ff0000"), QStringLiteral("#00ff00")}}};
    return chart;
}

// Keys in the order the series are drawn, which can differ from the order of chart.selected.
QStringList seriesKeys(const DashboardChart &chart)
{
    QStringList keys;
    for (const auto &series : chart.data.series)
        keys.append(series.key);
    return keys;
}

} // namespace

// Organisation switching, scope picks and the settings saved on the service, against a real sandbox.
class tst_StoreScope : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> sandbox;
    // Holds the rig's files. Declared before rig, so on destruction the rig goes first and the
    // directory is removed after it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Rig> rig;

    Store &store() { return *rig->store; }

    // Returns the first workspace that isn't active, or an empty string when there is none. init()
    // has already required at least two.
    QString otherWorkspace()
    {
        for (const auto &workspace : store().workspaces())
            if (workspace.workspaceId != store().activeWorkspaceId())
                return workspace.workspaceId;
        return {};
    }

private slots:
    void initTestCase()
    {
        // Started once and shared by the tests, so faults and recorded requests outlive a test
        // unless init() clears them.
        sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
    }

    void init()
    {
        // A new directory per test, and per data row, keeps stored picks and choices from leaking
        // into the next one. The previous rig was already dropped in cleanup().
        dir = std::make_unique<QTemporaryDir>();
        // Must come before signing in, since a fault left over from an earlier test could
        // otherwise answer one of the sign-in requests.
        sandbox->clearFaults();
        rig = std::make_unique<Rig>(dir->path(), sandbox->baseUrl());
        QVERIFY(signInThrough(*sandbox, *rig));
        QVERIFY(store().workspaces().size() >= 2);
        // Forgets the sign-in traffic, so tests that expect no requests, or look for one
        // operation, see only what they caused themselves.
        sandbox->clearRequests();
    }

    // Tells whether an RPC operation has been recorded since the last clearRequests(). It takes a
    // parameter and returns a value, so Qt Test doesn't run it as a test although it stands among
    // the slots.
    bool requested(const QString &op)
    {
        return rpcOps(sandbox->requests(QStringLiteral("/api/native/rpc"))).contains(op);
    }

    void cleanup()
    {
        // A failed check returns from the test early and may leave an answer held. Releasing it
        // first lets the store finish loading, and only then is the rig destroyed.
        sandbox->releaseHeld();
        QTRY_VERIFY(!store().loading());
        rig.reset();
    }

    void switchingBackRestoresPicks()
    {
        const QString first = *store().activeWorkspaceId();
        const QString second = otherWorkspace();
        // Picks are one comma-separated string of account ids. Two accounts are needed here, as
        // at(1) asserts on a shorter list.
        const QString picks = store().accounts().at(0).id + QLatin1Char(',') + store().accounts().at(1).id;
        store().setAccountIds(picks);
        store().setPlatformIds(QStringLiteral("tiktok"));

        QCoro::waitFor(store().selectWorkspace(second));
        QCOMPARE(store().activeWorkspaceId(), std::optional<QString>(second));
        // The second organisation has no stored picks in this fresh directory, so both filters
        // start empty instead of carrying over from the first.
        QCOMPARE(store().accountIds(), QString());
        QCOMPARE(store().platformIds(), QString());
        QVERIFY(store().payload());
        // The payload must already belong to the new organisation when the switch completes, not
        // be left from the previous one.
        QCOMPARE(store().payload()->dashboard->workspaceName, store().currentWorkspace()->name);
        QVERIFY(!store().switchingWorkspace());
        // A single account here against two in the first organisation, so the switches below show
        // that picks are kept per organisation.
        store().setAccountIds(store().accounts().at(0).id);

        QCoro::waitFor(store().selectWorkspace(first));
        QCOMPARE(store().accountIds(), picks);
        QCOMPARE(store().platformIds(), QStringLiteral("tiktok"));
        QCoro::waitFor(store().selectWorkspace(second));
        QCOMPARE(store().accountIds(), store().accounts().at(0).id);
    }

    void refusedSwitchRollsBack()
    {
        const QString first = *store().activeWorkspaceId();
        const QString second = otherWorkspace();
        const QString picks = store().accounts().at(0).id;
        store().setAccountIds(picks);
        const auto before = store().payload();
        // Read before the switch, so a missing entry compares as missing too: the refused switch
        // must not write picks for an organisation it never entered.
        const QVariant secondPicks = rig->settings.value(QStringLiteral("accountPicks:") + second);
        sandbox->injectFault(fault(QStringLiteral("workspaces.select"), QStringLiteral("You left that organisation")));

        QCoro::waitFor(store().selectWorkspace(second));
        QCOMPARE(store().activeWorkspaceId(), std::optional<QString>(first));
        QCOMPARE(store().accountIds(), picks);
        QCOMPARE(store().error(), std::optional<QString>(QStringLiteral("You left that organisation")));
        QCOMPARE(rig->settings.value(QStringLiteral("accountPicks:") + second), secondPicks);
        // Loading may still be going on after the switch coroutine has returned, so the payload is
        // compared only once it has settled.
        QTRY_VERIFY(!store().loading());
        QVERIFY(!store().switchingWorkspace());
        QCOMPARE(store().payload()->dashboard->workspaceName, before->dashboard->workspaceName);
    }

    void selectingTheActiveWorkspaceSendsNothing()
    {
        // Choosing the organisation that is already active must return without an RPC, not select
        // it again.
        QCoro::waitFor(store().selectWorkspace(*store().activeWorkspaceId()));
        QVERIFY(sandbox->requests(QStringLiteral("/api/native/rpc")).isEmpty());
    }

    void mobileDefaultOnlyUntilTheUserChooses()
    {
        // Signed in with no stored choice: the service's phone default was adopted.
        const QString adopted = store().dashboardTemplate();
        QVERIFY(adopted.endsWith(QStringLiteral("_overview")));

        // From here the choice is explicit. Neither a refresh nor a change of organisation may put
        // the service's default back.
        QCoro::waitFor(store().selectTemplate(QStringLiteral("web")));
        QCoro::waitFor(store().refresh(true));
        QCOMPARE(store().dashboardTemplate(), QStringLiteral("web"));
        QCoro::waitFor(store().selectWorkspace(otherWorkspace()));
        QCOMPARE(store().dashboardTemplate(), QStringLiteral("web"));
    }

    void templateSyncFlipsBackWhenTheServiceFails()
    {
        // A missing sync state counts as off, both here and in the comparison after the failure.
        const bool before = store().templateSync() && store().templateSync()->enabled;
        // The delay of 300 ms leaves time to see the new value before the failure arrives.
        sandbox->injectFault(fault(QStringLiteral("dashboard.templateSync"), QStringLiteral("offline"), 300));
        auto turning = store().setTemplateSync(!before);
        // Checked before waiting: the switch has to move as soon as the call returns, not when the
        // service answers.
        QCOMPARE(store().templateSync()->enabled, !before);
        QCoro::waitFor(turning);
        QCOMPARE(store().templateSync() && store().templateSync()->enabled, before);
        // This failure is silent, unlike a failed chart or column save, which sets the error.
        QVERIFY(!store().error());
    }

    void budgetProgressFlipsBackWhenTheServiceFails()
    {
        const bool before = store().budgetProgress();
        sandbox->injectFault(fault(QStringLiteral("dashboard.budgetProgress"), QStringLiteral("offline")));
        QCoro::waitFor(store().setBudgetProgress(!before));
        QCOMPARE(store().budgetProgress(), before);
    }

    // Two saves overlap and the older one fails last. Its failure must neither undo the newer
    // change nor show an error.
    void olderChartSaveFailingChangesNothing()
    {
        QTRY_VERIFY(store().chart());
        sandbox->injectFault(heldFault(QStringLiteral("dashboard.setFields"), QStringLiteral("slow failure")));
        auto first = store().setChartSetting(QStringLiteral("bar"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        // The first save must reach the service (and its fault) before the second starts.
        QTRY_VERIFY(requested(QStringLiteral("dashboard.setFields")));
        // Changes only the grid; the arguments left as nullopt mean "not given". It completes
        // while the first save is still held.
        auto second = store().setChartSetting(std::nullopt, std::nullopt, std::nullopt, false, std::nullopt);
        QCoro::waitFor(second);
        sandbox->releaseHeld();
        QCoro::waitFor(first);
        QVERIFY2(!store().error(), qPrintable(store().error().value_or("")));
        QTRY_VERIFY(store().chart() && store().chart()->data.display);
        QCOMPARE(store().chart()->data.display->grid, false);
    }

    void failedChartSaveRestoresTheChart()
    {
        QTRY_VERIFY(store().chart());
        const auto before = store().chart();
        sandbox->injectFault(fault(QStringLiteral("dashboard.setFields"), QStringLiteral("read only")));
        QCoro::waitFor(store().setChartSetting(QStringLiteral("bar"), std::nullopt, std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(store().error(), std::optional<QString>(QStringLiteral("Couldn't save the chart settings: read only")));
        // Compares the whole chart, so a rollback that restored only the type would fail here.
        QCOMPARE(store().chart(), before);
    }

    void seventeenthChartFieldIsRefused()
    {
        QTRY_VERIFY(store().chart());
        DashboardChart full = *store().chart();
        full.selected.clear();
        // Fills the selection exactly to the limit with invented keys, so adding one more key is
        // the first step over it.
        for (int i = 0; i < Store::maxChartFields; ++i)
            full.selected.append(QStringLiteral("field%1").arg(i));
        store().setChart(full);
        sandbox->clearRequests();

        QCoro::waitFor(store().toggleChartField(QStringLiteral("one_more")));
        // The refusal happens before the chart is touched and before a save is sent, so there is
        // nothing to roll back.
        QCOMPARE(store().chart(), std::optional<DashboardChart>(full));
        QVERIFY(!rpcOps(sandbox->requests(QStringLiteral("/api/native/rpc"))).contains(QStringLiteral("dashboard.setFields")));
    }

    void columnSaves_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("saved") << false;
        QTest::newRow("refused") << true;
    }

    void columnSaves()
    {
        QFETCH(bool, fails);

        QVERIFY(store().sourcesTable());
        const SourcesTablePayload before = *store().sourcesTable();
        // The last column of the last group is on display, so toggling it removes it. "spend"
        // wouldn't do, as that column can't be toggled.
        const QString column = before.groups.last().columns.last().key;
        if (fails)
            sandbox->injectFault(fault(QStringLiteral("dashboard.setFields"), QStringLiteral("columns are locked")));

        QCoro::waitFor(store().toggleSourceColumn(column));
        if (fails) {
            QCOMPARE(store().sourcesTable(), std::optional<SourcesTablePayload>(before));
            QCOMPARE(store().error(), std::optional<QString>(QStringLiteral("Couldn't save the table columns: columns are locked")));
        } else {
            // Picks exist after a successful save: the removed column is missing and "spend" still
            // leads the list.
            QVERIFY(store().sourcesTable()->picked);
            QVERIFY(!store().sourcesTable()->picked->contains(column));
            QCOMPARE(store().sourcesTable()->picked->first(), QStringLiteral("spend"));
            QVERIFY(!store().error());
        }
    }

    void spendColumnIsFixed()
    {
        // Toggling "spend" must leave the table as it was and send no RPC.
        const auto before = store().sourcesTable();
        QCoro::waitFor(store().toggleSourceColumn(QStringLiteral("spend")));
        QCOMPARE(store().sourcesTable(), before);
        QVERIFY(sandbox->requests(QStringLiteral("/api/native/rpc")).isEmpty());
    }

    // A save that fails after the user moved on rolls back nothing: the previous table or chart
    // belongs to the scope it was shown for.
    void failedSaveAfterAScopeChangeKeepsTheNewScope_data()
    {
        QTest::addColumn<bool>("columns"); // a table column save, else a chart setting save
        QTest::newRow("table columns, other period") << true;
        QTest::newRow("chart settings, other organisation") << false;
    }

    void failedSaveAfterAScopeChangeKeepsTheNewScope()
    {
        QFETCH(bool, columns);
        QVERIFY(store().sourcesTable());
        QTRY_VERIFY(store().chart());
        const auto tableBefore = store().sourcesTable();
        const auto chartBefore = store().chart();
        sandbox->injectFault(heldFault(QStringLiteral("dashboard.setFields"), QStringLiteral("read only")));

        auto saving = columns ? store().toggleSourceColumn(tableBefore->groups.last().columns.last().key)
                              : store().setChartSetting(QStringLiteral("bar"), std::nullopt, std::nullopt,
                                                        std::nullopt, std::nullopt);
        // The save has to be under way for the old scope before the scope changes, otherwise this
        // wouldn't test a late failure.
        QTRY_VERIFY(requested(QStringLiteral("dashboard.setFields")));
        if (columns)
            QCoro::waitFor(store().selectTimeframe(QStringLiteral("last_7")));
        else
            QCoro::waitFor(store().selectWorkspace(otherWorkspace()));
        QTRY_VERIFY(!store().loading());
        const auto tableNow = store().sourcesTable();
        const auto chartNow = store().chart();
        // Makes the later comparison meaningful: if both scopes showed the same table, a wrong
        // rollback couldn't be noticed.
        QVERIFY(tableNow != tableBefore);

        sandbox->releaseHeld();
        QCoro::waitFor(saving);
        // The failure is still reported to the user, even though nothing is rolled back.
        QVERIFY(store().error() && store().error()->endsWith(QStringLiteral("read only")));
        QCOMPARE(store().sourcesTable(), tableNow);
        // Only the change of organisation is expected to bring a different chart, so the chart is
        // compared in that case alone.
        if (!columns) {
            QVERIFY(store().chart() != chartBefore);
            QCOMPARE(store().chart(), chartNow);
        }
    }

    // A chart fetched before a save started answers after it: the change on screen stays.
    void obsoleteChartFetchKeepsTheChange()
    {
        QTRY_VERIFY(store().chart());
        QTRY_VERIFY(!store().loading());
        const DashboardChart before = *store().chart();
        const QString field = before.selected.first();
        sandbox->injectFault(heldFault(QStringLiteral("dashboard.setFields"), QStringLiteral("slow")));

        // Started before the toggle and not awaited, so its answer describes the chart without the
        // change. Only the save is held, which lets the fetch finish first.
        auto fetching = store().fetchChart(store().period());
        auto toggling = store().toggleChartField(field);
        const auto changed = store().chart();
        QVERIFY(!changed->selected.contains(field));
        QCoro::waitFor(fetching);
        QCOMPARE(store().chart(), changed);

        QTRY_VERIFY(requested(QStringLiteral("dashboard.setFields")));
        sandbox->releaseHeld();
        QCoro::waitFor(toggling);
    }

    // Saving columns works when the service has no separate table and the payload embeds one.
    void columnSaveWithoutATableKeepsTheEmbeddedOne()
    {
        QVERIFY(store().sourcesTable());
        const QString column = store().sourcesTable()->groups.last().columns.last().key;
        // With status 200 the injected rule serves as a canned answer: the table request succeeds
        // but carries null data.
        sandbox->injectFault({{"path", "/api/native/rpc"}, {"op", "dashboard.sourcesTable"}, {"mode", "status"},
                              {"status", 200}, {"body", "{\"data\":null}"}});

        QCoro::waitFor(store().toggleSourceColumn(column));
        QVERIFY2(!store().error(), qPrintable(store().error().value_or(QString())));
        QVERIFY(store().sourcesTable());
        // Groups must still be there after the save, and the picks must reflect it: the null
        // answer may not wipe the table on screen.
        QVERIFY(!store().sourcesTable()->groups.isEmpty());
        QVERIFY(store().sourcesTable()->picked);
        QVERIFY(!store().sourcesTable()->picked->contains(column));
    }

    // After signing out and in again, organisations opened before load their lists again.
    void signingInAgainLoadsTheListsAgain()
    {
        const QString first = *store().activeWorkspaceId();
        const QString second = otherWorkspace();
        QCoro::waitFor(store().selectWorkspace(second));
        QCoro::waitFor(store().selectWorkspace(first));
        QTRY_VERIFY(!store().loading());
        // The same rig, and so the same store, signs in again. Anything it remembered about which
        // organisations were already loaded has to be forgotten here, or the lists below would
        // stay empty.
        QCoro::waitFor(store().disconnect());
        QVERIFY(signInThrough(*sandbox, *rig));

        QCoro::waitFor(store().selectWorkspace(second));
        QTRY_VERIFY(!store().loading());
        QVERIFY(!store().accounts().isEmpty());
        QVERIFY(!store().templates().isEmpty());
    }

    void toggleChartFieldShowsTheChangeAtOnce_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("series");
        QTest::addColumn<QList<std::optional<double>>>("lastDay");

        const std::optional<double> none;
        // The last day goes from {3.0, none} to {none}, because c holds position 0.
        QTest::newRow("removing the first series") << "c" << QStringList{"a"} << QStringList{"a"}
                                                   << QList<std::optional<double>>{none};
        QTest::newRow("removing the second series") << "a" << QStringList{"c"} << QStringList{"c"}
                                                    << QList<std::optional<double>>{3.0};
        // Adding b to {c, a} sorts the selection into option order, a, b, c. The series stay c, a,
        // since there is no data for b until the service supplies it.
        QTest::newRow("an option goes in option order") << "b" << QStringList{"a", "b", "c"} << QStringList{"c", "a"}
                                                        << QList<std::optional<double>>{3.0, none};
        // z isn't among the options, so it follows the known keys: {c, a} becomes a, c, z.
        QTest::newRow("other keys go last") << "z" << QStringList{"a", "c", "z"} << QStringList{"c", "a"}
                                            << QList<std::optional<double>>{3.0, none};
    }

    void toggleChartFieldShowsTheChangeAtOnce()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, series);
        QFETCH(QList<std::optional<double>>, lastDay);

        QTRY_VERIFY(store().chart());
        QTRY_VERIFY(!store().loading());
        // Replaces the loaded chart with the fixture once loading has settled, so a late answer
        // doesn't overwrite it.
        store().setChart(chartFixture());
        sandbox->injectFault(heldFault(QStringLiteral("dashboard.setFields"), QStringLiteral("not now")));
        auto saving = store().toggleChartField(field);
        QCOMPARE(store().chart()->selected, selected);
        QCOMPARE(seriesKeys(*store().chart()), series);
        QCOMPARE(store().chart()->data.points.last().values, lastDay);
        QTRY_VERIFY(requested(QStringLiteral("dashboard.setFields")));
        const QJsonObject sent = QJsonDocument::fromJson(
            sandbox->requests(QStringLiteral("/api/native/rpc")).last()[QStringLiteral("body")].toString().toUtf8()).object();
        // The save sends the complete new selection in its new order, not just the toggled key.
        QCOMPARE(sent[QStringLiteral("args")][QStringLiteral("chartSeries")].toArray(), QJsonArray::fromStringList(selected));

        sandbox->releaseHeld();
        QCoro::waitFor(saving);
        QCOMPARE(store().chart(), std::optional<DashboardChart>(chartFixture()));
        QCOMPARE(store().error(), std::optional<QString>(QStringLiteral("Couldn't save the chart fields: not now")));
    }

    void setChartSettingShowsTheChangeAtOnce_data()
    {
        QTest::addColumn<QString>("type");    // empty: not given
        QTest::addColumn<QString>("palette"); // empty: not given
        // An int, because three states are needed: -1 for not given, 0 for off and 1 for on.
        QTest::addColumn<int>("grid");        // -1: not given
        QTest::addColumn<QString>("shownType");
        QTest::addColumn<bool>("shownGrid");
        QTest::addColumn<QStringList>("colours");
        QTest::addColumn<QStringList>("kinds");

        const QStringList kept{"#111111", "#222222"};
        const QStringList lines{"line", "line"};
        // With no display settings the starting point is a line chart with grid and smoothing on;
        // the 0 then turns only the grid off.
        QTest::newRow("grid off, no display yet") << "" << "" << 0 << "line" << false << kept << lines;
        // A new type is applied to the kind of both series as well as to the display settings.
        QTest::newRow("bars") << "bar" << "" << -1 << "bar" << true << kept << QStringList{"bar", "bar"};
        QTest::newRow("palette recolours") << "" << "warm" << -1 << "line" << true
                                           << QStringList{"#ff0000", "#00ff00"} << lines;
        QTest::newRow("default palette keeps colours") << "" << "default" << -1 << "line" << true << kept << lines;
        // Neither "default" nor "cold" is in the fixture's palettes, so no colours are replaced,
        // though the name is still recorded in the display settings.
        QTest::newRow("unknown palette keeps colours") << "" << "cold" << -1 << "line" << true << kept << lines;
    }

    void setChartSettingShowsTheChangeAtOnce()
    {
        QFETCH(QString, type);
        QFETCH(QString, palette);
        QFETCH(int, grid);
        QFETCH(QString, shownType);
        QFETCH(bool, shownGrid);
        QFETCH(QStringList, colours);
        QFETCH(QStringList, kinds);

        QTRY_VERIFY(store().chart());
        QTRY_VERIFY(!store().loading());
        store().setChart(chartFixture());
        sandbox->injectFault(heldFault(QStringLiteral("dashboard.setFields"), QStringLiteral("not now")));
        auto saving = store().setChartSetting(type.isEmpty() ? std::nullopt : std::optional<QString>(type),
                                              palette.isEmpty() ? std::nullopt : std::optional<QString>(palette),
                                              std::nullopt, grid < 0 ? std::nullopt : std::optional<bool>(grid == 1),
                                              std::nullopt);
        const DashboardChart shown = *store().chart();
        // The fixture has no display settings, so the change itself has to create them.
        QVERIFY(shown.data.display);
        QCOMPARE(shown.data.display->type, shownType);
        QCOMPARE(shown.data.display->grid, shownGrid);
        QCOMPARE(shown.data.display->smooth, true);
        QCOMPARE(shown.data.display->palette, palette.isEmpty() ? std::nullopt : std::optional<QString>(palette));
        QStringList shownColours, shownKinds;
        for (const auto &series : shown.data.series) {
            shownColours.append(series.color);
            shownKinds.append(series.kind);
        }
        QCOMPARE(shownColours, colours);
        QCOMPARE(shownKinds, kinds);

        QTRY_VERIFY(requested(QStringLiteral("dashboard.setFields")));
        sandbox->releaseHeld();
        QCoro::waitFor(saving);
        // The rollback also removes the display settings that the change created.
        QCOMPARE(store().chart(), std::optional<DashboardChart>(chartFixture()));
    }

    // A table without picked columns starts from "spend" and every column of its groups.
    void toggleSourceColumnWithoutPicks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("picked");

        // Starts from spend, cpl, roas; taking cpl away leaves spend, roas.
        QTest::newRow("a shown column goes") << "cpl" << QStringList{"spend", "roas"};
        // Starts from the same three, adds ctr and sorts by the options: spend stays first, then
        // roas, cpl, ctr.
        QTest::newRow("another column comes in option order") << "ctr" << QStringList{"spend", "roas", "cpl", "ctr"};
    }

    void toggleSourceColumnWithoutPicks()
    {
        QFETCH(QString, column);
        QFETCH(QStringList, picked);

        SourcesTablePayload table = *store().sourcesTable();
        table.picked.reset();
        SourcesTablePayload::Group group;
        group.key = QStringLiteral("paid");
        group.columns = {{QStringLiteral("cpl"), QStringLiteral("CPL")}, {QStringLiteral("roas"), QStringLiteral("ROAS")}};
        table.groups = {group};
        // Lists roas before cpl, the reverse of the group above, so the expected picks show which
        // of the two orders was used.
        table.columnOptions = QList<SourcesTablePayload::ColumnOption>{
            {QStringLiteral("roas"), QStringLiteral("ROAS"), QStringLiteral("paid")},
            {QStringLiteral("cpl"), QStringLiteral("CPL"), QStringLiteral("paid")},
            {QStringLiteral("ctr"), QStringLiteral("CTR"), QStringLiteral("paid")}};
        store().setSourcesTable(table);
        sandbox->injectFault(heldFault(QStringLiteral("dashboard.setFields"), QStringLiteral("not now")));

        auto saving = store().toggleSourceColumn(column);
        QCOMPARE(store().sourcesTable()->picked, std::optional<QStringList>(picked));
        QTRY_VERIFY(requested(QStringLiteral("dashboard.setFields")));
        sandbox->releaseHeld();
        QCoro::waitFor(saving);
        // After the failure picked is unset again, not left as the starting list that was worked
        // out for the toggle.
        QCOMPARE(store().sourcesTable(), std::optional<SourcesTablePayload>(table));
    }

    void prefetchStopsWhenTheOrganisationChanges()
    {
        // Not awaited: the prefetch should still be running when the organisation changes.
        store().prefetch();
        QCoro::waitFor(store().selectWorkspace(otherWorkspace()));
        QTRY_VERIFY(!store().loading());
        const QJsonArray fetched = sandbox->requests(QStringLiteral("/api/snapshot/"));
        // Subtracting the fetches for "today" leaves those for other periods. One may already have
        // been on its way at the switch; two or more mean the prefetch carried on.
        const int prefetched = snapshotFetches(fetched) - snapshotFetches(fetched, QStringLiteral("today"));
        QVERIFY2(prefetched <= 1, qPrintable(QString::number(prefetched)));
    }
};

QTEST_GUILESS_MAIN(tst_StoreScope)
#include "tst_StoreScope.moc"

/*
 * Exercises the sandbox service's RPC operations end to end: requests go to a running process and
 * the answers are decoded with the client's own record types. One process and one login serve the
 * whole class, so saved settings and the clock carry over from one test to the next. Qt Test runs
 * the slots in the order they are declared, and that order matters. The tests with fixed dates
 * expect 14 March 2025, so they come before the two that advance the clock. Most tests go through
 * data(), while those that check a status or use another session call the sandbox directly.
 */
#include "SandboxProcess.h"
#include "records/AdAccountList.h"
#include "records/BudgetProgressSetting.h"
#include "records/DashboardChart.h"
#include "records/DashboardTemplateList.h"
#include "records/DesktopNotificationBatch.h"
#include "records/NotificationPreferences.h"
#include "records/Payload.h"
#include "records/SourcesTablePayload.h"
#include "records/TemplateSyncSetting.h"
#include "records/WorkspaceList.h"
#include "state/LocalScope.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <functional>

namespace {

using Decoder = std::function<void(const QJsonValue &)>;

// Hides the record type behind one signature so that a table column can hold any of them. The
// decoded record is thrown away, because the test only asks whether fromJson throws.
template <typename Record> Decoder decoder()
{
    return [](const QJsonValue &value) { Record::fromJson(value); };
}

// Reads one metric by name, so a loop can compare every field and report the one that differs. The
// name must be a key of the table: for any other, value() returns a null member pointer, which
// must not be dereferenced.
double metric(const SourceMetrics &m, const char *name)
{
    static const QHash<QString, double SourceMetrics::*> fields{
        {"spend", &SourceMetrics::spend},
        {"impressions", &SourceMetrics::impressions},
        {"clicks", &SourceMetrics::clicks},
        {"leads", &SourceMetrics::leads},
        {"appointments", &SourceMetrics::appointments},
        {"feRevenue", &SourceMetrics::feRevenue},
        {"feSales", &SourceMetrics::feSales},
        {"beRevenue", &SourceMetrics::beRevenue},
        {"beSales", &SourceMetrics::beSales},
        {"customers", &SourceMetrics::customers},
    };
    return m.*fields.value(name);
}

} // namespace

// Lets a Decoder be stored as a test column, whose values are handled by meta type. The macro has
// to stand at global scope, so it follows the closed anonymous namespace.
Q_DECLARE_METATYPE(Decoder)

class tst_RpcHandler : public QObject {
    Q_OBJECT

    SandboxProcess *sandbox = nullptr;
    // Identifies the login shared by the tests. Settings and the selected workspace are read back
    // through it, so a test that switches workspace mints a session of its own.
    QString cookie;

    // Calls an op with the shared login and returns the answer's data. A status other than 200 is
    // only logged and does not fail the test, so the caller has to judge the value itself, by
    // decoding it or by checking that it is not undefined.
    QJsonValue data(const QString &op, const QJsonObject &args = {})
    {
        auto response = sandbox->rpc(cookie, op, args);
        if (response.status != 200) qWarning() << op << response.status << response.body;
        return response.data();
    }

    // Keeps the order in which the service lists the accounts, since the subset test picks them by
    // position. Its highest pick is 3, so the service must list at least four.
    QStringList accountIds()
    {
        QStringList ids;
        for (const AdAccount &account : AdAccountList::fromJson(data("widget.accounts")).accounts)
            ids.append(account.id);
        return ids;
    }

private slots:
    void initTestCase()
    {
        sandbox = new SandboxProcess;
        // When initTestCase fails, Qt Test skips the test functions, so none of them runs against
        // a process that did not start.
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
        cookie = sandbox->mintSession();
    }

    void cleanupTestCase() { delete sandbox; }

    // Every op answers {"data": ...} that the client's strict records decode.
    void everyOpDecodes_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<Decoder>("decode");
        QTest::newRow("widget.line") << "widget.line"
                                     << QJsonObject{{"timeframe", "today"}, {"include", "table"}}
                                     << decoder<Payload>();
        // Adds a card list and a template with placeholders to the request. The answer must still
        // be 200 and fit the same Payload record.
        QTest::newRow("widget.line cards") << "widget.line"
                                           << QJsonObject{{"timeframe", "last_7"},
                                                          {"cards", "leads,cpl,foo,cac"},
                                                          {"template", "{spend} {roas@meta.2}x"}}
                                           << decoder<Payload>();
        QTest::newRow("widget.accounts") << "widget.accounts" << QJsonObject{} << decoder<AdAccountList>();
        QTest::newRow("workspaces.list") << "workspaces.list" << QJsonObject{} << decoder<WorkspaceList>();
        QTest::newRow("dashboard.templates")
            << "dashboard.templates" << QJsonObject{} << decoder<DashboardTemplateList>();
        // Without arguments this op reads the setting; with arguments it saves it, as
        // settingsAreKeptOnTheService does. The same holds for dashboard.budgetProgress.
        QTest::newRow("templateSync read")
            << "dashboard.templateSync" << QJsonObject{} << decoder<TemplateSyncSetting>();
        QTest::newRow("budgetProgress read")
            << "dashboard.budgetProgress" << QJsonObject{} << decoder<BudgetProgressSetting>();
        QTest::newRow("sourcesTable") << "dashboard.sourcesTable" << QJsonObject{{"preset", "last_30"}}
                                      << decoder<SourcesTablePayload>();
        QTest::newRow("chart") << "dashboard.chart" << QJsonObject{{"preset", "last_14"}}
                               << decoder<DashboardChart>();
        QTest::newRow("chart custom")
            << "dashboard.chart"
            << QJsonObject{{"preset", "custom"}, {"from", "2025-01-01"}, {"to", "2025-01-31"}}
            << decoder<DashboardChart>();
        // The cursor must be given even for a first read, hence the explicit 0; badRequests checks
        // that leaving it out is refused.
        QTest::newRow("notifications.desktop")
            << "notifications.desktop" << QJsonObject{{"after", 0}} << decoder<DesktopNotificationBatch>();
        QTest::newRow("notifications.preferences")
            << "notifications.preferences" << QJsonObject{} << decoder<NotificationPreferences>();
    }

    // Calls rpc() rather than data() so that the status and the presence of "data" are checked
    // before decoding. A failure then shows whether the service refused or the record's shape is
    // wrong.
    void everyOpDecodes()
    {
        QFETCH(QString, op);
        QFETCH(QJsonObject, args);
        QFETCH(Decoder, decode);
        auto response = sandbox->rpc(cookie, op, args);
        QCOMPARE(response.status, 200);
        QVERIFY(response.json().toObject().contains("data"));
        // Catching the exception here turns a decoding error into a failure of this row that names
        // the op, and the remaining rows still run.
        try {
            decode(response.data());
        } catch (const std::exception &error) {
            QFAIL(qPrintable(QString("%1 does not decode: %2").arg(op, error.what())));
        }
    }

    // Bodies are raw bytes because some rows, such as cut-off JSON or a bare array, cannot be
    // written as an op with arguments. Each row expects 400 except the unknown workspace, which
    // expects 403.
    void badRequests_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("malformed JSON") << QByteArray("{\"op\": ") << 400;
        QTest::newRow("not an object") << QByteArray("[1]") << 400;
        QTest::newRow("no op") << QByteArray(R"({"args":{}})") << 400;
        QTest::newRow("unknown op") << QByteArray(R"({"op":"widget.nope","args":{}})") << 400;
        QTest::newRow("args not an object") << QByteArray(R"({"op":"widget.line","args":"today"})") << 400;
        QTest::newRow("missing timeframe") << QByteArray(R"({"op":"widget.line","args":{}})") << 400;
        QTest::newRow("unknown period")
            << QByteArray(R"({"op":"widget.line","args":{"timeframe":"fortnight"}})") << 400;
        // The custom key needs both days. A single day is written by repeating it, as in
        // custom:2024-02-10:2024-02-10, which periods accepts.
        QTest::newRow("custom one day")
            << QByteArray(R"({"op":"widget.line","args":{"timeframe":"custom:2025-01-01"}})") << 400;
        // Both days are valid by themselves; the request is refused because from falls after to.
        QTest::newRow("custom backwards")
            << QByteArray(
                   R"({"op":"dashboard.chart","args":{"preset":"custom","from":"2025-02-01","to":"2025-01-01"}})")
            << 400;
        // An account id that does not belong here is an error, not a filter that quietly matches
        // nothing.
        QTest::newRow("foreign accounts")
            << QByteArray(R"({"op":"widget.line","args":{"timeframe":"today","accounts":"act_0"}})") << 400;
        // A workspace id of the wrong type is a malformed request and gives 400. The next row has
        // the right type but names a workspace this login cannot select, which gives 403.
        QTest::newRow("numeric workspace")
            << QByteArray(R"({"op":"workspaces.select","args":{"workspaceId":3}})") << 400;
        QTest::newRow("unknown workspace")
            << QByteArray(R"({"op":"workspaces.select","args":{"workspaceId":"org_x"}})") << 403;
        QTest::newRow("fractional cursor")
            << QByteArray(R"({"op":"notifications.desktop","args":{"after":1.5}})") << 400;
        QTest::newRow("missing cursor") << QByteArray(R"({"op":"notifications.desktop","args":{}})") << 400;
        QTest::newRow("unknown topic")
            << QByteArray(
                   R"({"op":"notifications.setPreference","args":{"topic":"x","channel":"email","enabled":true}})")
            << 400;
        // Saving without naming any field is refused instead of being treated as a successful save
        // of nothing.
        QTest::newRow("nothing to save") << QByteArray(R"({"op":"dashboard.setFields","args":{}})") << 400;
        QTest::newRow("unknown chart field")
            << QByteArray(R"({"op":"dashboard.setFields","args":{"chartSeries":["spend","nope"]}})") << 400;
        QTest::newRow("bad chart flag")
            << QByteArray(R"({"op":"dashboard.setFields","args":{"chart":{"grid":"yes"}}})") << 400;
        QTest::newRow("unknown template")
            << QByteArray(R"({"op":"dashboard.templateSync","args":{"templateId":"nope"}})") << 400;
    }

    void badRequests()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // The login is sent along so that a refusal comes from the body; without it the answer
        // would be 401, as notSignedIn shows.
        auto response = sandbox->request("POST", "api/native/rpc", body, {}, cookie);
        QCOMPARE(response.status, status);
        // The client needs a readable reason with each refusal. The raw body is printed if there
        // is none.
        QVERIFY2(response.json()["message"].isString(), response.body.constData());
        // The service is still there after every refusal.
        QCOMPARE(sandbox->rpc(cookie, "workspaces.list").status, 200);
    }

    void notSignedIn()
    {
        auto response = sandbox->rpc({}, "widget.accounts");
        QCOMPARE(response.status, 401);
        QCOMPARE(response.json()["message"].toString(), "Not signed in");
    }

    // With the clock frozen at 2025-03-14 15:30 UTC.
    void periods_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("fromDay");
        QTest::addColumn<QString>("toDay");
        QTest::newRow("today") << QJsonObject{{"preset", "today"}} << "2025-03-14"
                               << "2025-03-14";
        QTest::newRow("yesterday") << QJsonObject{{"preset", "yesterday"}} << "2025-03-13"
                                   << "2025-03-13";
        // The last_N periods include today, so they start N - 1 days back: for last_7, 14 - 6 = 8
        // March.
        QTest::newRow("last_7") << QJsonObject{{"preset", "last_7"}} << "2025-03-08"
                                << "2025-03-14";
        QTest::newRow("last_14") << QJsonObject{{"preset", "last_14"}} << "2025-03-01"
                                 << "2025-03-14";
        // 29 days back from 14 March: 14 days reach 28 February, the last day of that month in
        // 2025, and 15 more reach the 13th.
        QTest::newRow("last_30") << QJsonObject{{"preset", "last_30"}} << "2025-02-13"
                                 << "2025-03-14";
        // Periods named this_ end today, not at the end of the month or week, while last_month and
        // last_year cover the whole calendar unit.
        QTest::newRow("this_month") << QJsonObject{{"preset", "this_month"}} << "2025-03-01"
                                    << "2025-03-14";
        QTest::newRow("last_month") << QJsonObject{{"preset", "last_month"}} << "2025-02-01"
                                    << "2025-02-28";
        // 14 March 2025 is a Friday and weeks start on Monday, which gives the 10th.
        QTest::newRow("this_week") << QJsonObject{{"preset", "this_week"}} << "2025-03-10"
                                   << "2025-03-14";
        QTest::newRow("last_year") << QJsonObject{{"preset", "last_year"}} << "2024-01-01"
                                   << "2024-12-31";
        QTest::newRow("custom args") << QJsonObject{{"preset", "custom"},
                                                    {"from", "2024-12-01"},
                                                    {"to", "2025-01-15"}}
                                     << "2024-12-01"
                                     << "2025-01-15";
        // The range can also be packed into the preset itself, and the two days may be equal.
        QTest::newRow("custom key") << QJsonObject{{"preset", "custom:2024-02-10:2024-02-10"}} << "2024-02-10"
                                    << "2024-02-10";
    }

    // Sends the same arguments to two ops, so the table and the chart have to resolve a period to
    // the same days. The chart must have a point for both end days; for a one-day period these
    // share the same day.
    void periods()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, fromDay);
        QFETCH(QString, toDay);
        SourcesTablePayload table = SourcesTablePayload::fromJson(data("dashboard.sourcesTable", args));
        QCOMPARE(table.fromDay, fromDay);
        QCOMPARE(table.toDay, toDay);
        DashboardChart chart = DashboardChart::fromJson(data("dashboard.chart", args));
        QCOMPARE(chart.data.points.first().day, fromDay);
        QCOMPARE(chart.data.points.last().day, toDay);
    }

    // The service's answer for a subset is the sum of its accounts' rows in the all-accounts answer.
    void subsetIsTheSumOfItsAccounts_data()
    {
        QTest::addColumn<QString>("period");
        // Positions in the list returned by accountIds(), not account ids.
        QTest::addColumn<QList<int>>("picks");
        QTest::newRow("one account today") << "today" << QList<int>{0};
        QTest::newRow("two platforms last 30") << "last_30" << QList<int>{0, 1};
        QTest::newRow("three this month") << "this_month" << QList<int>{1, 2, 3};
    }

    // Works out the subset's figures by hand from the all-accounts answer, then compares them with
    // the service's own subset answer and with the client's local narrowing. All three must agree,
    // or the numbers would change when the client swaps its local result for the service's.
    void subsetIsTheSumOfItsAccounts()
    {
        QFETCH(QString, period);
        QFETCH(QList<int>, picks);
        QStringList ids = accountIds();
        QSet<QString> picked;
        for (int i : picks)
            picked.insert(ids.at(i));
        // A QSet has no defined iteration order; sorting makes the accounts argument the same on
        // every run.
        QStringList sorted(picked.begin(), picked.end());
        sorted.sort();

        // Both requests ask for the table, because its rows and totals are dereferenced below.
        Payload all = Payload::fromJson(data("widget.line", {{"timeframe", period}, {"include", "table"}}));
        Payload subset = Payload::fromJson(data(
            "widget.line", {{"timeframe", period}, {"include", "table"}, {"accounts", sorted.join(',')}}));

        SourceMetrics expected;
        QHash<QString, Payload::AccountCounts> counts;
        for (const auto &c : *all.dashboard->byAccount)
            counts.insert(c.id, c);
        double leads = 0;
        // Account rows are the children of the table's top rows; a top row without children adds
        // nothing. A child's id is "account:" followed by the account id, and that prefix is 8
        // characters long, which is the 8 passed to mid() below.
        for (const auto &row : all.dashboard->sourcesTable->rows)
            for (const auto &child : row.children.value_or(QList<SourcesTablePayload::Row>{}))
                if (picked.contains(child.id.mid(QString("account:").size()))) {
                    expected = expected + *child.metrics;
                    leads += *counts.value(child.id.mid(8)).leads;
                }
        SourceMetrics got = *subset.dashboard->sourcesTable->totals.metrics;
        // The sums are built from doubles in a different order than the service may use, so
        // differences below half a hundredth are accepted. The field name serves as the failure
        // message.
        for (const char *field : {"spend", "impressions", "clicks", "leads", "appointments", "feRevenue",
                                  "feSales", "beRevenue", "beSales", "customers"})
            QVERIFY2(qAbs(metric(got, field) - metric(expected, field)) < 0.005, field);
        QCOMPARE(subset.dashboard->byAccount->size(), picked.size());
        double subsetLeads = 0;
        for (const auto &c : *subset.dashboard->byAccount) {
            // Narrowing must leave each account's own counts as they were; only the totals change.
            QCOMPARE(c, counts.value(c.id));
            subsetLeads += *c.leads;
        }
        // Leads are reached by three routes that must meet: the counts of the full answer, the
        // counts of the subset answer, and the subset table's totals.
        QCOMPARE(subsetLeads, leads);
        QCOMPARE(got.leads, leads);

        // The client narrowing the all-accounts payload locally shows what the service shows for the subset.
        auto local = LocalScope::apply(all, picked, std::nullopt);
        // Local narrowing can return nothing, so the result is checked before it is dereferenced.
        QVERIFY(local);
        QCOMPARE(local->lines, subset.lines);
        // QCOMPARE leaves the function on a mismatch, so the loop below cannot index past the end
        // of the shorter list.
        QCOMPARE(local->dashboard->tiles.size(), subset.dashboard->tiles.size());
        for (int i = 0; i < local->dashboard->tiles.size(); ++i)
            QCOMPARE(local->dashboard->tiles[i].value, subset.dashboard->tiles[i].value);
        QCOMPARE(local->dashboard->sourcesTable->totals.cells, subset.dashboard->sourcesTable->totals.cells);
    }

    void tilesFollowCardsAndSettings()
    {
        Payload payload = Payload::fromJson(
            data("widget.line", {{"timeframe", "last_7"}, {"cards", "roas,spend,unknown,roas"}}));
        // Four names give two tiles: "unknown" is dropped and the second "roas" is ignored, while
        // the order of first mention is kept.
        QCOMPARE(payload.dashboard->tiles.size(), 2);
        QCOMPARE(payload.dashboard->tiles[0].key, "roas");
        // The second tile is spend, which carries a budget as long as budget progress is switched
        // on.
        QVERIFY(payload.dashboard->tiles[1].budget);

        QCOMPARE(
            BudgetProgressSetting::fromJson(data("dashboard.budgetProgress", {{"enabled", false}})).enabled,
            false);
        // The tiles are fetched again because the setting takes effect when the service builds the
        // answer.
        payload = Payload::fromJson(data("widget.line", {{"timeframe", "last_7"}, {"cards", "spend"}}));
        QVERIFY(!payload.dashboard->tiles[0].budget);
        QCOMPARE(BudgetProgressSetting::fromJson(data("dashboard.budgetProgress")).enabled, false);
        // Switches budget progress back on, since later tests share this process and its settings.
        data("dashboard.budgetProgress", {{"enabled", true}});
    }

    // Saves through one call and reads back through another, so an op that merely echoes its
    // arguments would not pass. The choices are not undone, so tests declared after this one run
    // with them.
    void settingsAreKeptOnTheService()
    {
        TemplateSyncSetting sync = TemplateSyncSetting::fromJson(
            data("dashboard.templateSync", {{"enabled", true}, {"templateId", "builtin_sales"}}));
        QCOMPARE(sync.enabled, true);
        QCOMPARE(sync.templateId, std::optional<QString>("builtin_sales"));
        QCOMPARE(TemplateSyncSetting::fromJson(data("dashboard.templateSync")), sync);

        QVERIFY(!data("dashboard.setFields", {{"chartSeries", QJsonArray{"leads", "spend"}}}).isUndefined());
        // Sent separately from the series on purpose: saving the chart's look must not wipe the
        // series saved just before. Both are checked on the same chart below.
        QVERIFY(!data("dashboard.setFields", {{"chart", QJsonObject{{"type", "bar"}, {"palette", "ocean"}}}})
                     .isUndefined());
        DashboardChart chart = DashboardChart::fromJson(data("dashboard.chart", {{"preset", "last_7"}}));
        QCOMPARE(chart.selected, (QList<QString>{"leads", "spend"}));
        QCOMPARE(chart.data.display->type, "bar");
        QCOMPARE(chart.data.series[0].kind, "bar");
        // Each point holds one value per selected series, here leads and spend.
        QCOMPARE(chart.data.points.first().values.size(), 2);

        QVERIFY(!data("dashboard.setFields", {{"sourceColumns", QJsonArray{"spend", "ctr", "leads"}}})
                     .isUndefined());
        SourcesTablePayload table =
            SourcesTablePayload::fromJson(data("dashboard.sourcesTable", {{"preset", "today"}}));
        QCOMPARE(*table.picked, (QList<QString>{"spend", "ctr", "leads"}));
        QCOMPARE(table.groups.size(), 2);

        NotificationPreferences prefs = NotificationPreferences::fromJson(
            data("notifications.setPreference",
                 {{"topic", "roas_drop"}, {"channel", "desktop"}, {"enabled", false}}));
        QCOMPARE(prefs.values.value("roas_drop").value("desktop"), false);
    }

    void workspaceSelectionSwitchesTheData()
    {
        // A second login shows that the selection belongs to the session, not to the whole
        // service. Its calls use rpc() because data() sends the shared cookie.
        QString second = sandbox->mintSession();
        auto selected = sandbox->rpc(second, "workspaces.select", {{"workspaceId", "org_harbor"}});
        QCOMPARE(WorkspaceList::fromJson(selected.data()).currentWorkspaceId,
                 std::optional<QString>("org_harbor"));
        Payload payload =
            Payload::fromJson(sandbox->rpc(second, "widget.line", {{"timeframe", "today"}}).data());
        QCOMPARE(payload.dashboard->workspaceName, "Harbor & Pine Dental");
        // Another login keeps its own organisation.
        QCOMPARE(WorkspaceList::fromJson(data("workspaces.list")).currentWorkspaceId,
                 std::optional<QString>("org_northquay"));
    }

    // Figures for the current day follow the sandbox clock. Starting from 15:30, three hours lead
    // to 18:30, which is still the same day, so spend must be higher. A step past midnight would
    // start a new day and compare two different ones.
    void todayGrowsAsTimeMoves()
    {
        auto spend = [&] {
            SourcesTablePayload t =
                SourcesTablePayload::fromJson(data("dashboard.sourcesTable", {{"preset", "today"}}));
            return t.totals.metrics->spend;
        };
        double before = spend();
        sandbox->advanceClock(3 * 3600 * 1000);
        double after = spend();
        QVERIFY2(after > before, qPrintable(QString("%1 -> %2").arg(before).arg(after)));
    }

    void alertsAppearAfterTheCursor()
    {
        // Starting from the service's own clock, not the machine's, leaves out the alerts that
        // already exist.
        qint64 now = sandbox->state().value("now").toInteger();
        DesktopNotificationBatch first =
            DesktopNotificationBatch::fromJson(data("notifications.desktop", {{"after", now}}));
        QVERIFY(first.notifications.isEmpty());
        QVERIFY(first.cursor >= now);

        QJsonObject injected = sandbox->injectAlert({{"title", "Big sale"}});
        // Continues from the cursor the previous answer returned, as a polling client does, so
        // just the injected alert is due.
        DesktopNotificationBatch next =
            DesktopNotificationBatch::fromJson(data("notifications.desktop", {{"after", first.cursor}}));
        QCOMPARE(next.notifications.size(), 1);
        QCOMPARE(next.notifications[0].title, "Big sale");
        // The cursor has to reach the delivered alert, or the next poll would deliver it again.
        QVERIFY(next.cursor >= next.notifications[0].createdAt);

        // Brings in alerts that come with the passing of time. After the three hours of the
        // previous test this moves the clock from 18:30 to 00:30 on 15 March, so tests that rely
        // on the fixed date must be declared earlier.
        sandbox->advanceClock(6 * 3600 * 1000);
        DesktopNotificationBatch later =
            DesktopNotificationBatch::fromJson(data("notifications.desktop", {{"after", next.cursor}}));
        QVERIFY(!later.notifications.isEmpty());
        // The window excludes the cursor and includes the present: nothing is repeated and nothing
        // arrives from the future.
        for (const auto &alert : later.notifications) {
            QVERIFY(alert.createdAt > next.cursor);
            QVERIFY(alert.createdAt <= later.now);
        }
    }
};

// Runs with a QCoreApplication and no display. The moc output is included below because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_RpcHandler)
#include "tst_RpcHandler.moc"

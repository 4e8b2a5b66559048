#include "StoreRig.h"

#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

QJsonObject fault(const QString &op, const QString &message, int delayMs = 0)
{
    QJsonObject faultSpec{{"path", "/api/native/rpc"}, {"op", op}, {"mode", "status"}, {"status", 500},
                     {"body", QString::fromUtf8(QJsonDocument(QJsonObject{{"message", message}}).toJson())}};
    if (delayMs)
        faultSpec.insert("delayMs", delayMs);
    return faultSpec;
}

// The same failure, answered only when the test releases it.
QJsonObject heldFault(const QString &op, const QString &message)
{
    QJsonObject faultSpec = fault(op, message);
    faultSpec.insert("held", true);
    return faultSpec;
}

} // namespace

// Organisation switching, scope picks and the settings saved on the service, against a real sandbox.
class tst_StoreScope : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> sandbox;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Rig> rig;

    Store &store() { return *rig->store; }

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
        sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        sandbox->clearFaults();
        rig = std::make_unique<Rig>(dir->path(), sandbox->baseUrl());
        QVERIFY(signInThrough(*sandbox, *rig));
        QVERIFY(store().workspaces().size() >= 2);
        sandbox->clearRequests();
    }

    bool requested(const QString &op)
    {
        return rpcOps(sandbox->requests(QStringLiteral("/api/native/rpc"))).contains(op);
    }

    void cleanup()
    {
        sandbox->releaseHeld();
        QTRY_VERIFY(!store().loading());
        rig.reset();
    }

    void switchingBackRestoresPicks()
    {
        const QString first = *store().activeWorkspaceId();
        const QString second = otherWorkspace();
        const QString picks = store().accounts().at(0).id + QLatin1Char(',') + store().accounts().at(1).id;
        store().setAccountIds(picks);
        store().setPlatformIds(QStringLiteral("tiktok"));

        QCoro::waitFor(store().selectWorkspace(second));
        QCOMPARE(store().activeWorkspaceId(), std::optional<QString>(second));
        QCOMPARE(store().accountIds(), QString());
        QCOMPARE(store().platformIds(), QString());
        QVERIFY(store().payload());
        QCOMPARE(store().payload()->dashboard->workspaceName, store().currentWorkspace()->name);
        QVERIFY(!store().switchingWorkspace());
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
        const QVariant secondPicks = rig->settings.value(QStringLiteral("accountPicks:") + second);
        sandbox->injectFault(fault(QStringLiteral("workspaces.select"), QStringLiteral("You left that organisation")));

        QCoro::waitFor(store().selectWorkspace(second));
        QCOMPARE(store().activeWorkspaceId(), std::optional<QString>(first));
        QCOMPARE(store().accountIds(), picks);
        QCOMPARE(store().error(), std::optional<QString>(QStringLiteral("You left that organisation")));
        QCOMPARE(rig->settings.value(QStringLiteral("accountPicks:") + second), secondPicks);
        QTRY_VERIFY(!store().loading());
        QVERIFY(!store().switchingWorkspace());
        QCOMPARE(store().payload()->dashboard->workspaceName, before->dashboard->workspaceName);
    }

    void selectingTheActiveWorkspaceSendsNothing()
    {
        QCoro::waitFor(store().selectWorkspace(*store().activeWorkspaceId()));
        QVERIFY(sandbox->requests(QStringLiteral("/api/native/rpc")).isEmpty());
    }

    void mobileDefaultOnlyUntilTheUserChooses()
    {
        // Signed in with no stored choice: the service's phone default was adopted.
        const QString adopted = store().dashboardTemplate();
        QVERIFY(adopted.endsWith(QStringLiteral("_overview")));

        QCoro::waitFor(store().selectTemplate(QStringLiteral("web")));
        QCoro::waitFor(store().refresh(true));
        QCOMPARE(store().dashboardTemplate(), QStringLiteral("web"));
        QCoro::waitFor(store().selectWorkspace(otherWorkspace()));
        QCOMPARE(store().dashboardTemplate(), QStringLiteral("web"));
    }

    void templateSyncFlipsBackWhenTheServiceFails()
    {
        const bool before = store().templateSync() && store().templateSync()->enabled;
        sandbox->injectFault(fault(QStringLiteral("dashboard.templateSync"), QStringLiteral("offline"), 300));
        auto turning = store().setTemplateSync(!before);
        QCOMPARE(store().templateSync()->enabled, !before);
        QCoro::waitFor(turning);
        QCOMPARE(store().templateSync() && store().templateSync()->enabled, before);
        QVERIFY(!store().error());
    }

    void budgetProgressFlipsBackWhenTheServiceFails()
    {
        const bool before = store().budgetProgress();
        sandbox->injectFault(fault(QStringLiteral("dashboard.budgetProgress"), QStringLiteral("offline")));
        QCoro::waitFor(store().setBudgetProgress(!before));
        QCOMPARE(store().budgetProgress(), before);
    }

    void olderChartSaveFailingChangesNothing()
    {
        QTRY_VERIFY(store().chart());
        sandbox->injectFault(heldFault(QStringLiteral("dashboard.setFields"), QStringLiteral("slow failure")));
        auto first = store().setChartSetting(QStringLiteral("bar"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        // The first save must reach the service (and its fault) before the second starts.
        QTRY_VERIFY(requested(QStringLiteral("dashboard.setFields")));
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
        QCOMPARE(store().chart(), before);
    }

    void seventeenthChartFieldIsRefused()
    {
        QTRY_VERIFY(store().chart());
        DashboardChart full = *store().chart();
        full.selected.clear();
        for (int i = 0; i < Store::maxChartFields; ++i)
            full.selected.append(QStringLiteral("field%1").arg(i));
        store().setChart(full);
        sandbox->clearRequests();

        QCoro::waitFor(store().toggleChartField(QStringLiteral("one_more")));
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
        const QString column = before.groups.last().columns.last().key;
        if (fails)
            sandbox->injectFault(fault(QStringLiteral("dashboard.setFields"), QStringLiteral("columns are locked")));

        QCoro::waitFor(store().toggleSourceColumn(column));
        if (fails) {
            QCOMPARE(store().sourcesTable(), std::optional<SourcesTablePayload>(before));
            QCOMPARE(store().error(), std::optional<QString>(QStringLiteral("Couldn't save the table columns: columns are locked")));
        } else {
            QVERIFY(store().sourcesTable()->picked);
            QVERIFY(!store().sourcesTable()->picked->contains(column));
            QCOMPARE(store().sourcesTable()->picked->first(), QStringLiteral("spend"));
            QVERIFY(!store().error());
        }
    }

    void spendColumnIsFixed()
    {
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
        QTRY_VERIFY(requested(QStringLiteral("dashboard.setFields")));
        if (columns)
            QCoro::waitFor(store().selectTimeframe(QStringLiteral("last_7")));
        else
            QCoro::waitFor(store().selectWorkspace(otherWorkspace()));
        QTRY_VERIFY(!store().loading());
        const auto tableNow = store().sourcesTable();
        const auto chartNow = store().chart();
        QVERIFY(tableNow != tableBefore);

        sandbox->releaseHeld();
        QCoro::waitFor(saving);
        QVERIFY(store().error() && store().error()->endsWith(QStringLiteral("read only")));
        QCOMPARE(store().sourcesTable(), tableNow);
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

        auto fetching = store().fetchChart(store().period());
        auto toggling = store().toggleChartField(field);
        const auto changed = store().chart();
        QVERIFY(!changed->selected.contains(field));
        QCoro::waitFor(fetching);
        QCOMPARE(store().chart(), changed);

        sandbox->releaseHeld();
        QCoro::waitFor(toggling);
    }

    // Saving columns works when the service has no separate table and the payload embeds one.
    void columnSaveWithoutATableKeepsTheEmbeddedOne()
    {
        QVERIFY(store().sourcesTable());
        const QString column = store().sourcesTable()->groups.last().columns.last().key;
        sandbox->injectFault({{"path", "/api/native/rpc"}, {"op", "dashboard.sourcesTable"}, {"mode", "status"},
                              {"status", 200}, {"body", "{\"data\":null}"}});

        QCoro::waitFor(store().toggleSourceColumn(column));
        QVERIFY2(!store().error(), qPrintable(store().error().value_or(QString())));
        QVERIFY(store().sourcesTable());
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
        QCoro::waitFor(store().disconnect());
        QVERIFY(signInThrough(*sandbox, *rig));

        QCoro::waitFor(store().selectWorkspace(second));
        QTRY_VERIFY(!store().loading());
        QVERIFY(!store().accounts().isEmpty());
        QVERIFY(!store().templates().isEmpty());
    }

    void prefetchStopsWhenTheOrganisationChanges()
    {
        store().prefetch();
        QCoro::waitFor(store().selectWorkspace(otherWorkspace()));
        QTRY_VERIFY(!store().loading());
        const QJsonArray fetched = sandbox->requests(QStringLiteral("/api/snapshot/"));
        const int prefetched = snapshotFetches(fetched) - snapshotFetches(fetched, QStringLiteral("today"));
        QVERIFY2(prefetched <= 1, qPrintable(QString::number(prefetched)));
    }
};

QTEST_GUILESS_MAIN(tst_StoreScope)
#include "tst_StoreScope.moc"

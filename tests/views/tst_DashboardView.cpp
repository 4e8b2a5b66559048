#include "records/Payload.h"
#include "state/Store.h"
#include "views/AppState.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

namespace {

QJsonObject fixturePayload()
{
    QFile file(QStringLiteral(FIXTURES_DIR "/records/payload.json"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("payload fixture missing");
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The fixture's tiles plus a budget tile and two return tiles with fixed thresholds.
Payload dashboardPayload(bool partial = false)
{
    QJsonObject json = fixturePayload();
    QJsonObject dashboard = json.value(QStringLiteral("dashboard")).toObject();
    QJsonArray tiles = dashboard.value(QStringLiteral("tiles")).toArray();
    tiles.append(QJsonObject{
        {"key", "budget"},
        {"label", "Budget"},
        {"accent", false},
        {"value", "$3,800"},
        {"caption", "Monthly budget"},
        {"budget", QJsonObject{{"percent", 64}, {"spent", "$2,412"}, {"left", "$1,388"}}},
        {"delta",
         QJsonObject{{"kind", "change"}, {"direction", "up"}, {"percent", 1234}, {"tone", "positive"}}}});
    tiles.append(
        QJsonObject{{"key", "paidFeRoas"},
                    {"label", "Paid FE ROAS"},
                    {"value", "0.72x"},
                    {"accent", false},
                    {"delta", QJsonObject{{"kind", "change"}, {"direction", "down"}, {"percent", 0.04}}}});
    tiles.append(QJsonObject{
        {"key", "funnel_fe_roas"},
        {"label", "FE ROAS"},
        {"value", "1.34x"},
        {"accent", false},
        {"delta",
         QJsonObject{{"kind", "change"}, {"direction", "up"}, {"percent", 9.96}, {"tone", "positive"}}}});
    dashboard.insert(QStringLiteral("tiles"), tiles);
    dashboard.insert(QStringLiteral("partial"), partial);
    dashboard.remove(QStringLiteral("sourcesTable"));
    dashboard.remove(QStringLiteral("sources"));
    json.insert(QStringLiteral("dashboard"), dashboard);
    return Payload::fromJson(QJsonDocument(json).toJson());
}

AdAccount account(const QString &id, const QString &name, const QString &platform, const QString &label)
{
    return {id, name, platform, label};
}

DashboardTemplate dashboardTemplate(const QString &id, const QString &name, bool builtIn, int cards)
{
    DashboardTemplate t;
    t.id = id;
    t.name = name;
    if (builtIn) t.builtIn = true;
    QList<QString> keys;
    for (int i = 0; i < cards; ++i)
        keys << QStringLiteral("k%1").arg(i);
    t.rows = {keys};
    return t;
}

void saveScreenshot(QQuickWindow *window, const QString &name)
{
    QDir().mkpath(QStringLiteral(SCREENSHOTS_DIR));
    const QImage image = window->grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(QDir(QStringLiteral(SCREENSHOTS_DIR)).filePath(name)));
}

} // namespace

// The dashboard page over a Store of its own with a private settings file, in a window of its own.
class tst_DashboardView : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QQuickView> m_view;
    QList<QString> m_warnings;

    QQuickItem *find(const char *name) const
    {
        return m_view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    void show(qreal minimumHeight = 0)
    {
        m_view.reset(new QQuickView);
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        connect(m_view->engine(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
            for (const QQmlError &w : warnings)
                m_warnings << w.toString();
        });
        m_view->setResizeMode(QQuickView::SizeViewToRootObject);
        m_view->setSource(QUrl::fromLocalFile(QStringLiteral(HARNESS_DIR "/DashboardHarness.qml")));
        QVERIFY2(m_view->status() == QQuickView::Ready,
                 qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
        m_view->rootObject()->setProperty("minimumHeight", minimumHeight);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Positioners settle on the first polish and the window follows the page's height.
        QQuickItem *root = m_view->rootObject();
        QTRY_COMPARE(m_view->height(), qCeil(root->height()));
    }

private slots:
    void init()
    {
        m_warnings.clear();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        m_settings.reset(new QSettings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
        m_settings->clear();
        m_store.reset(new Store({m_settings.get()}));
        QTRY_VERIFY(!m_store->restoring());
        m_state.reset(new AppState(*m_store));
        AppState::setShared(m_state.get());

        Store &store = *m_store;
        store.setUser(
            User{QStringLiteral("u1"), QStringLiteral("ada@example.com"), QStringLiteral("owner"), {}});
        store.setWorkspaces(
            {{QStringLiteral("w1"), QStringLiteral("acme Outdoors"), QStringLiteral("owner"), {}},
             {QStringLiteral("w2"), QStringLiteral("Borealis"), QStringLiteral("member"), {}}});
        store.setActiveWorkspaceId(QStringLiteral("w1"));
        store.setAccounts({account("f1", "Acme Brand", "facebook", "Meta"),
                           account("f2", "Acme Retargeting", "facebook", "Meta"),
                           account("g1", "Acme Search", "google_ads", "Google Ads")});
        store.setTemplates(
            {dashboardTemplate("u1", "Agency view", false, 4),
             dashboardTemplate("u2", "Lead funnel", false, 5), dashboardTemplate("u3", "Ecommerce", false, 6),
             dashboardTemplate("b1", "Sales", true, 4), dashboardTemplate("b2", "Leads", true, 3),
             dashboardTemplate("b3", "Profit", true, 2)});
        store.setPayload(dashboardPayload());
        store.setUpdatedAt(QDateTime::currentDateTimeUtc().addSecs(-600));
    }

    void cleanup()
    {
        m_view.reset();
        AppState::setShared(nullptr);
        m_state.reset();
        m_store.reset();
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join(QLatin1Char('\n'))));
    }

    void tilesAndDeltas()
    {
        show();
        QVERIFY(find("periodIsland")->isVisible());
        QVERIFY(find("templateButton")->isVisible());
        saveScreenshot(m_view.get(), QStringLiteral("dashboard-tiles.png"));
    }

    // A template layout places the budget tile beside spend, the sections it lists dropped.
    void budgetTileByTemplate()
    {
        DashboardTemplate t = dashboardTemplate("u9", "Budget first", false, 2);
        t.layout =
            QList<DashboardTemplate::LayoutRow>{{2, {"budget", "sources", "spend"}}, {2, {"chart", "roas"}}};
        m_store->setTemplates({t});
        m_store->setDashboardTemplate(QStringLiteral("u9"));
        show();
        saveScreenshot(m_view.get(), QStringLiteral("dashboard-budget.png"));
    }

    void partialNotice()
    {
        m_store->setPayload(dashboardPayload(true));
        show();
        saveScreenshot(m_view.get(), QStringLiteral("dashboard-partial.png"));
    }

    void loadingSkeleton()
    {
        m_store->setPayload(std::nullopt);
        m_store->setUpdatedAt(std::nullopt);
        m_store->setLoading(true);
        show();
        QVERIFY(!find("periodIsland")->isVisible());
        QVERIFY(!find("refreshButton")->isEnabled());
        saveScreenshot(m_view.get(), QStringLiteral("dashboard-loading.png"));
        m_store->setLoading(false);
    }

    void hiddenData()
    {
        m_store->setHideData(true);
        show();
        QCOMPARE(find("hideDataButton")->property("symbol").toString(), QStringLiteral("eye.slash"));
        QCOMPARE(m_store->title(), Store::productName);
        saveScreenshot(m_view.get(), QStringLiteral("dashboard-hidden.png"));
        QMetaObject::invokeMethod(find("hideDataButton"), "clicked");
        QVERIFY(!m_store->hideData());
    }

    void periodMenu()
    {
        m_store->setPeriod(QStringLiteral("last_7"));
        show(560);
        find("periodIsland")->setProperty("menuOpen", true);
        QTRY_VERIFY(find("periodIsland")->property("menuOpen").toBool());
        saveScreenshot(m_view.get(), QStringLiteral("period-menu.png"));
    }

    void customRangeForm()
    {
        m_store->setPeriod(QStringLiteral("custom:2024-03-05:2024-03-09"));
        show(560);
        find("periodIsland")->setProperty("customOpen", true);
        QTRY_VERIFY(find("applyButton"));
        saveScreenshot(m_view.get(), QStringLiteral("custom-range.png"));
        QMetaObject::invokeMethod(find("applyButton"), "clicked");
        QCOMPARE(m_store->period(), QStringLiteral("custom:2024-03-05:2024-03-09"));
        QTRY_VERIFY(!find("periodIsland")->property("customOpen").toBool());
    }

    void accountsWithPlatform()
    {
        m_store->setPlatformIds(QStringLiteral("facebook"));
        show(560);
        find("accountsButton")->setProperty("open", true);
        saveScreenshot(m_view.get(), QStringLiteral("accounts-list.png"));
    }

    void templateSearch()
    {
        m_store->setDashboardTemplate(QStringLiteral("u2"));
        show(620);
        find("templateButton")->setProperty("open", true);
        QQuickItem *search = nullptr;
        QTRY_VERIFY((search = find("templateSearch")));
        QTRY_VERIFY(search->isVisible());
        search->forceActiveFocus();
        for (const char key : {'l', 'e', 'a'})
            QTest::keyClick(m_view.get(), key);
        QCOMPARE(search->property("text").toString(), QStringLiteral("lea"));
        saveScreenshot(m_view.get(), QStringLiteral("template-search.png"));
    }

    void refreshShortcut()
    {
        show();
        m_store->setLoading(true);
        QVERIFY(!find("refreshButton")->isEnabled());
        m_store->setLoading(false);
        QVERIFY(find("refreshButton")->isEnabled());
    }
};

QTEST_MAIN(tst_DashboardView)
#include "tst_DashboardView.moc"

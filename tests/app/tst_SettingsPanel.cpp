#include "../platform/FakeTrayHost.h"
#include "../state/StoreRig.h"
#include "../support/QuickProbes.h"
#include "../support/TestPaths.h"
#include "app/MenuBarController.h"
#include "app/Popover.h"
#include "app/PopupFrame.h"
#include "app/SettingsWindow.h"
#include "platform/StatusItem.h"
#include "views/AppState.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <utility>

Q_IMPORT_QML_PLUGIN(Marlowfin_AppPlugin)
Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

using namespace QuickProbes;

// The settings panel in the popup and the settings window, over a Store signed in to the sandbox: what the
// user sees on each tab, and that picks made there reach the Store and the tray item.
class tst_SettingsPanel : public QObject {
    Q_OBJECT

    SandboxProcess m_sandbox;
    QTemporaryDir m_dir;
    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QQmlEngine> m_engine;
    FakeTrayHost m_host;
    std::unique_ptr<StatusItem> m_item;
    std::unique_ptr<MenuBarController> m_menuBar;

    Store &store() { return *m_rig->store; }
    QQuickWindow *popup() { return m_menuBar->panel(); }
    QQuickItem *panel() { return find(popup()->contentItem(), QStringLiteral("settingsPage")); }

    void openSettings()
    {
        if (!m_menuBar->isOpen()) {
            QSignalSpy revealed(m_menuBar.get(), &MenuBarController::revealed);
            m_menuBar->show({100, 10, 20, 20});
            QVERIFY(revealed.wait());
            QVERIFY(QTest::qWaitForWindowActive(popup()));
        }
        if (!m_menuBar->popover()->showingSettings()) m_menuBar->popover()->toggleSettings();
        QTRY_VERIFY(panel() && shownOpacity(panel()) == 1);
    }

    void openTab(const QString &name)
    {
        QQuickItem *tab = find(panel(), QStringLiteral("settingsTab ") + name);
        QVERIFY(tab);
        click(popup(), tab);
        QTRY_COMPARE(store().settingsTab(), name);
    }

    // Opens a picker and clicks the entry with `text` in its list.
    void pick(const QString &picker, const QString &text)
    {
        QQuickItem *box = find(panel(), picker);
        QVERIFY2(box, qPrintable(picker));
        click(popup(), box);
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = findText(popup()->contentItem(), text)) && shownOpacity(entry) == 1);
        // The list stays inside the popup, where the user can reach it.
        QTRY_VERIFY(QRectF(QPointF(0, 0), popup()->size()).contains(sceneRect(entry)));
        // The list may still be sliding into place; a click then lands on its neighbour. Click where it
        // rests: the same place on two readings in a row.
        QRectF last;
        QTRY_VERIFY([&] {
            const QRectF now = sceneRect(entry);
            return std::exchange(last, now) == now;
        }());
        click(popup(), entry);
    }

    // The form scrolls; the disclosure sits at its end.
    void openAdvanced(QQuickView *view)
    {
        QQuickItem *form = find(view->rootObject(), QStringLiteral("settingsForm"));
        QVERIFY(form);
        form->setProperty("contentY", qMax(0.0, form->property("contentHeight").toReal() - form->height()));
        QQuickItem *disclosure = find(view->rootObject(), QStringLiteral("advancedDisclosure"));
        QVERIFY(disclosure);
        QTRY_VERIFY(QRectF(QPointF(0, 0), view->size()).contains(sceneRect(disclosure)));
        click(view, disclosure);
    }

    // The popup is sized to the page: everything on it lies inside the window.
    void seeWholePanel()
    {
        QQuickItem *done = find(panel(), QStringLiteral("settingsDoneButton"));
        QVERIFY(done);
        // Settled: the animation has ended with the whole page, down to its footer, inside the popup, and the
        // popup no taller than the page.
        // After a page shrinks (signing out) the popup may not have started following yet, so its height is
        // part of what settled means.
        QTRY_VERIFY(
            !m_menuBar->frame()->ticking() &&
            QRectF(QPointF(0, 0), popup()->size()).contains(sceneRect(panel()).adjusted(0, 0, 0, -1)) &&
            QRectF(QPointF(0, 0), popup()->size()).contains(sceneRect(done)) &&
            popup()->height() <= sceneRect(panel()).bottom() + 40);
    }

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:"))); }

    void initTestCase()
    {
        QVERIFY2(m_sandbox.isRunning(), qPrintable(m_sandbox.errorString()));
        m_rig = std::make_unique<Rig>(m_dir.path(), m_sandbox.baseUrl());
        QVERIFY(signInThrough(m_sandbox, *m_rig));
        QTRY_VERIFY(!store().loading());
        m_state = std::make_unique<AppState>(store());
        AppState::setShared(m_state.get());
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QVERIFY(m_host.start());
        m_item = std::make_unique<StatusItem>();
        m_menuBar = std::make_unique<MenuBarController>(*m_state, *m_item, *m_engine);
        m_menuBar->install();
    }

    void cleanupTestCase()
    {
        m_menuBar.reset();
        m_engine.reset();
        AppState::setShared(nullptr);
    }

    // Every tab shows its rows inside the popup, which takes the tab's height.
    void tabs_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("general") << "General"
                                 << QStringList{"Refresh every", "Launch at login",
                                                "Install updates automatically", "Check for Updates"};
        QTest::newRow("menu bar") << "Menu bar"
                                  << QStringList{"Status line", "Max length", "Show chart", "Show icon"};
        QTest::newRow("data") << "Data"
                              << QStringList{"Date range", "Applies to the menu bar line and this popup.",
                                             "All platforms and accounts"};
        QTest::newRow("alerts") << "Alerts" << QStringList{};
        QTest::newRow("account") << "Account" << QStringList{"Signed in as", "Sign out"};
    }

    void tabs()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, texts);
        openSettings();
        openTab(tab);
        for (const QString &text : texts)
            QTRY_VERIFY2(shownTexts(panel()).contains(text), qPrintable(text));
        seeWholePanel();
        if (tab == QLatin1String("Alerts")) QVERIFY(find(panel(), QStringLiteral("alertsTabContent")));
        QVERIFY(saveScreenshot(popup(), besideTest(SCREENSHOTS_DIR),
                               QStringLiteral("settings-%1.png").arg(tab.toLower().replace(u' ', u'-'))));
    }

    void refreshIntervalFromThePanel()
    {
        openSettings();
        openTab(QStringLiteral("General"));
        pick(QStringLiteral("refreshPicker"), QStringLiteral("15 min"));
        QTRY_COMPARE(store().refreshMinutes(), 15);
        QTRY_COMPARE(find(panel(), QStringLiteral("refreshPicker"))->property("displayText").toString(),
                     QStringLiteral("15 min"));
    }

    // A new status-line template is fetched from the service and reaches the tray item.
    void statusLineFromThePanel()
    {
        openSettings();
        openTab(QStringLiteral("Menu bar"));
        const QString before = store().title();
        const LineTemplate leadGen = store().lineTemplates().at(4);
        pick(QStringLiteral("lineTemplatePicker"), leadGen.label + QStringLiteral(" — ") + leadGen.sample);
        QTRY_COMPARE(store().lineTemplate(), leadGen.id);
        QTRY_VERIFY_WITH_TIMEOUT(!store().loading() && store().title() != before, 10000);
        QTRY_COMPARE(m_host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(), store().title());
    }

    void escapeGoesBack()
    {
        openSettings();
        QTest::keyClick(popup(), Qt::Key_Escape);
        QTRY_VERIFY(!m_menuBar->popover()->showingSettings());
        QVERIFY(m_menuBar->isOpen());
    }

    // The window lists the organisations whatever their number and keeps the server field shut while
    // signed in.
    void settingsWindow()
    {
        SettingsWindow window(*m_engine);
        window.show();
        QQuickView *view = window.window();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QQuickItem *root = view->rootObject();
        QVERIFY(find(root, QStringLiteral("filtersSection")));
        QVERIFY(find(root, QStringLiteral("windowOrganizationPicker")));
        openAdvanced(view);
        QQuickItem *server = nullptr;
        QTRY_VERIFY((server = find(root, QStringLiteral("windowServerField"))));
        QVERIFY(!server->isEnabled());
        QVERIFY(saveScreenshot(view, besideTest(SCREENSHOTS_DIR), QStringLiteral("settings-window.png")));
    }

    // Signing out while the panel is open turns it into the account and general settings, no tabs.
    void signedOut()
    {
        openSettings();
        openTab(QStringLiteral("Account"));
        QQuickItem *signOut = find(panel(), QStringLiteral("signOutButton"));
        QVERIFY(signOut);
        click(popup(), signOut);
        QTRY_VERIFY_WITH_TIMEOUT(!store().connected(), 15000);
        QTRY_VERIFY(!find(panel(), QStringLiteral("settingsTabBar")));
        QQuickItem *account = find(panel(), QStringLiteral("signedOutAccount"));
        QQuickItem *general = find(panel(), QStringLiteral("signedOutGeneral"));
        QVERIFY(account && general);
        QVERIFY(sceneRect(account).bottom() <= sceneRect(general).top());
        QVERIFY(shownTexts(panel()).contains(QStringLiteral("Not signed in.")));
        QQuickItem *server = find(account, QStringLiteral("serverField"));
        QVERIFY(server && server->isEnabled());

        // An address is judged once typed out: plain http to another computer is refused and the old one kept.
        const QString before = store().serverURL();
        click(popup(), server);
        QTRY_VERIFY(server->hasActiveFocus());
        type(popup(), "http://example.com");
        QVERIFY(!store().error());
        QCOMPARE(store().serverURL(), before);
        QTest::keyClick(popup(), Qt::Key_Return);
        QTRY_VERIFY(store().error() && store().error()->contains(QStringLiteral("https://")));
        QCOMPARE(store().serverURL(), before);
        // Said under the field, where the user typed it.
        QQuickItem *problem = find(panel(), QStringLiteral("serverProblem"));
        QTRY_VERIFY(problem && problem->isVisible());
        QCOMPARE(problem->property("text").toString(), *store().error());
        QVERIFY(QRectF(QPointF(0, 0), popup()->size()).contains(sceneRect(problem))); // wrapped, not cut off
        QTest::keyClick(popup(), Qt::Key_A, Qt::ControlModifier);
        type(popup(), "https://example.com");
        QTest::keyClick(popup(), Qt::Key_Return);
        QTRY_COMPARE(store().serverURL(), QStringLiteral("https://example.com"));
        QVERIFY(!store().error());
        QTRY_VERIFY(!problem->isVisible());
        store().setServerURL(before);
        seeWholePanel();
        QVERIFY(
            saveScreenshot(popup(), besideTest(SCREENSHOTS_DIR), QStringLiteral("settings-signed-out.png")));

        SettingsWindow window(*m_engine);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));
        QQuickItem *root = window.window()->rootObject();
        QVERIFY(!find(root, QStringLiteral("filtersSection")));
        QVERIFY(shownTexts(root).contains(
            QStringLiteral("Not signed in. Open the menu bar popover to sign in.")));
        openAdvanced(window.window());
        QQuickItem *windowServer = nullptr;
        QTRY_VERIFY((windowServer = find(root, QStringLiteral("windowServerField"))));
        QVERIFY(windowServer->isEnabled());
        QVERIFY(saveScreenshot(window.window(), besideTest(SCREENSHOTS_DIR),
                               QStringLiteral("settings-window-signed-out.png")));
    }
};

QTEST_MAIN(tst_SettingsPanel)
#include "tst_SettingsPanel.moc"

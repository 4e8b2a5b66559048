/*
 * Runs the real QML alerts section in a window, with its real models and API client talking to a
 * sandbox service process; only the desktop's notification center is faked. init() builds that
 * chain afresh for each test and publishes the state object as shared. A test then sets its faults
 * or desktop answers, calls show(), and waits for items found by object name, because loading is
 * asynchronous. Checks look at what is drawn, at the state object and at the requests the sandbox
 * recorded. cleanup() takes the chain down in reverse order.
 */
#include "../support/TestPaths.h"
#include "SandboxProcess.h"
#include "alerts/NotificationCenter.h"
#include "alerts/NotificationPreferencesModel.h"
#include "alerts/Notifier.h"
#include "backend/API.h"
#include "backend/CookieJar.h"
#include "backend/SnapshotClient.h"
#include "views/NotificationsSettingsState.h"
#include "views/StatusColors.h"
#include "views/Theme.h"

#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// Links the statically built QML module into this executable; without it the import in show()
// would have no types to resolve.
Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

namespace {

// A desktop whose answers the test decides.
class FakeCenter : public NotificationCenter {
public:
    // Completes without waiting for anything and reads the answer at call time, so a test can
    // change the answer between two calls.
    QCoro::Task<Authorization> authorization() override
    {
        ++asked;
        co_return answer;
    }
    // Accepts and drops the content; the tests here look at the section, not at delivered
    // notifications.
    QCoro::Task<bool> post(Content content) override
    {
        Q_UNUSED(content)
        co_return true;
    }
    bool playsSounds() const override { return sounds; }
    bool canOpenSettings() const override { return settingsKnown; }
    // Counts the call even when no settings are known, so the counter records attempts rather than
    // successes.
    bool openSettings() override
    {
        ++opened;
        return settingsKnown;
    }

    // The permission test sets these before show(), so the first reading already sees them; the
    // two counters below are for checking afterwards.
    Authorization answer = Authorization::Allowed;
    bool sounds = false;
    bool settingsKnown = true;
    int asked = 0;
    int opened = 0;
};

// Searches depth first through the visual children, testing the root itself before them. The first
// match wins, so object names have to be unique within the section; nullptr means no such item
// exists at the moment.
QQuickItem *named(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name) return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = named(child, name)) return found;
    return nullptr;
}

// A missing item gives a marker text instead of a null dereference, so a comparison inside a QTRY
// macro can keep polling until the item exists.
QString text(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

} // namespace

// The alerts section as the user sees it against the service: the switch grid, its loading and error
// states, and the permission row for each answer of the desktop.
class tst_NotificationsSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;
    // Each object below may hold raw pointers to ones declared above it, which is why the
    // declaration order matches the order of creation in init().
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<CookieJar> m_jar;
    std::unique_ptr<SnapshotClient> m_snapshots;
    std::unique_ptr<API> m_api;
    std::unique_ptr<NotificationPreferencesModel> m_preferences;
    std::unique_ptr<FakeCenter> m_center;
    std::unique_ptr<Notifier> m_notifier;
    std::unique_ptr<NotificationsSettingsState> m_state;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Not owned here: the window is its QObject parent and deletes it.
    QQuickItem *m_section = nullptr;

    // Builds the section and returns once its window is exposed. Faults and desktop answers must
    // be in place before this call, since loading and the permission reading can start as soon as
    // the section appears.
    void show()
    {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(360, 600);
        m_window->setColor(Theme::background);
        QQmlComponent component(m_engine.get());
        component.setData("import Marlowfin.Views\nNotificationsSettings {}", QUrl());
        m_section = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(m_section, qPrintable(component.errorString()));
        // The two parents do different jobs: the QObject parent owns the section, while the parent
        // item puts it into the scene. Without the second it would never be drawn or found by
        // item().
        m_section->setParent(m_window.get());
        m_section->setParentItem(m_window->contentItem());
        m_section->setX(12);
        m_section->setY(12);
        // Leaves the same 12 pixel margin on both sides: 360 − 24 = 336 wide, from x = 12 to x =
        // 348.
        m_section->setWidth(m_window->width() - 24);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Looks the item up anew on each call, because rows come into being only after the load.
    QQuickItem *item(const QString &name) { return named(m_window->contentItem(), name); }

    // False both for an item that doesn't exist and for one that is hidden, itself or through an
    // ancestor. That lets the same helper check for absence.
    bool shows(const QString &name)
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }

    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY(target->isVisible());
        // The click needs window coordinates, so the centre is mapped out of the item's own
        // system, through the offsets of its ancestors.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    // The item lies inside the window, as drawn.
    bool inside(const QString &name)
    {
        QQuickItem *found = item(name);
        if (!found) return false;
        const QRectF box = found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
        if (!QRectF(0, 0, m_window->width(), m_window->height()).contains(box))
            qWarning() << name << "lies at" << box << "outside the window";
        return QRectF(0, 0, m_window->width(), m_window->height()).contains(box);
    }

    // Saves the window as currently rendered, under a name built from the given suffix; a later
    // run overwrites the same file.
    void screenshot(const QString &name)
    {
        const QString folder = besideTest(SCREENSHOTS_DIR);
        QDir().mkpath(folder);
        m_window->grabWindow().save(folder + QStringLiteral("/notifications-settings-") + name +
                                    QStringLiteral(".png"));
    }

    // Counts the preference reads the sandbox has recorded. Calls share one RPC path, so the
    // operation has to be read from each JSON body; a body that isn't JSON simply doesn't match.
    int loads()
    {
        int count = 0;
        for (const QJsonValue &entry : m_sandbox->requests(QStringLiteral("/api/native/rpc")))
            if (QJsonDocument::fromJson(
                    entry[QStringLiteral("body")].toString().toUtf8())[QStringLiteral("op")] ==
                QLatin1String("notifications.preferences"))
                ++count;
        return count;
    }

    // Adds the path and operation to the given fault, so it hits reads of the preferences and
    // leaves other calls alone. These two keys replace any the caller passed.
    void fault(const QJsonObject &what)
    {
        QJsonObject all = what;
        all.insert(QStringLiteral("path"), QStringLiteral("/api/native/rpc"));
        all.insert(QStringLiteral("op"), QStringLiteral("notifications.preferences"));
        QVERIFY(m_sandbox->injectFault(all) > 0);
    }

private slots:
    // Runs before each test function and each data row. The order matters: every object is handed
    // pointers or references to those made before it, so they must already exist.
    void init()
    {
        m_sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(m_sandbox->isRunning(), qPrintable(m_sandbox->errorString()));
        m_folder = std::make_unique<QTemporaryDir>();
        // Settings live in a file inside the temporary folder, which keeps the user's own settings
        // out of the test and lets nothing carry over to the next one.
        m_settings = std::make_unique<QSettings>(m_folder->filePath(QStringLiteral("settings.ini")),
                                                 QSettings::IniFormat);
        m_network = std::make_unique<QNetworkAccessManager>();
        m_jar = std::make_unique<CookieJar>(nullptr);
        m_jar->attach(m_network.get());
        // The session cookie goes into the jar before any request is made, so the very first load
        // already carries it.
        m_jar->insertCookie(m_sandbox->sessionCookie());
        m_snapshots = std::make_unique<SnapshotClient>(
            m_network.get(), m_folder->filePath(QStringLiteral("snapshots")), m_settings.get());
        m_api = std::make_unique<API>(m_network.get(), m_snapshots.get());
        m_preferences = std::make_unique<NotificationPreferencesModel>(m_api.get());
        m_center = std::make_unique<FakeCenter>();
        m_notifier = std::make_unique<Notifier>(
            Notifier::Services{.settings = m_settings.get(), .api = m_api.get(), .center = m_center.get()});
        // The URL is copied into the callback, so calling it doesn't reach back into the sandbox
        // object.
        const QUrl base = m_sandbox->baseUrl();
        m_state = std::make_unique<NotificationsSettingsState>(*m_preferences, *m_notifier,
                                                               [base] { return base; });
        NotificationsSettingsState::setShared(m_state.get());
    }

    // Held replies are released first so that none stays pending through the teardown. The window
    // goes before the engine because its items were created by that engine, and the shared pointer
    // is cleared before the state it points to is destroyed. The rest follows in reverse order of
    // creation, ending with the process.
    void cleanup()
    {
        if (m_sandbox) m_sandbox->releaseHeld();
        m_section = nullptr;
        m_window.reset();
        m_engine.reset();
        NotificationsSettingsState::setShared(nullptr);
        m_state.reset();
        m_notifier.reset();
        m_center.reset();
        m_preferences.reset();
        m_api.reset();
        m_snapshots.reset();
        m_jar.reset();
        m_network.reset();
        m_settings.reset();
        m_folder.reset();
        m_sandbox.reset();
    }

    void loadedGrid()
    {
        show();
        QTRY_VERIFY(shows(QStringLiteral("topic-new_sale")));
        QVERIFY(!shows(QStringLiteral("loading")));
        QVERIFY(!shows(QStringLiteral("error")));
        // One row per topic in the list below; a topic added to the service needs both places
        // changed.
        QCOMPARE(m_state->grid()->rowCount(), 4);
        for (const QString &topic : {QStringLiteral("new_sale"), QStringLiteral("spend_pacing"),
                                     QStringLiteral("roas_drop"), QStringLiteral("sync_issue")})
            // The rows come one by one; the column places each at the next polish.
            QTRY_VERIFY2(inside(QStringLiteral("topic-") + topic), qPrintable(topic));
        QVERIFY(inside(QStringLiteral("permission")));

        // The sandbox starts this topic with email off and desktop on, so the click below has a
        // visible effect on one switch and must leave the other alone.
        QQuickItem *email = item(QStringLiteral("switch-new_sale-email"));
        QVERIFY(email);
        QCOMPARE(email->property("label").toString(), QStringLiteral("Email"));
        QCOMPARE(email->property("checked").toBool(), false);
        QCOMPARE(item(QStringLiteral("switch-new_sale-desktop"))->property("checked").toBool(), true);
        screenshot(QStringLiteral("loaded"));

        click(email);
        // Checked without waiting: the switch flips at once, before the service has answered.
        QCOMPARE(email->property("checked").toBool(), true);
        // Reads the value back over a newly minted session, which proves that the service stored
        // it and not just the client.
        QTRY_VERIFY(m_sandbox->rpc(m_sandbox->mintSession(), QStringLiteral("notifications.preferences"))
                        .data()[QStringLiteral("values")][QStringLiteral("new_sale")][QStringLiteral("email")]
                        .toBool());
        // The other switches stayed as they were.
        QCOMPARE(item(QStringLiteral("switch-new_sale-desktop"))->property("checked").toBool(), true);
        // Same pointer as before the click: saving must update the row in place, not build it
        // again.
        QCOMPARE(item(QStringLiteral("switch-new_sale-email")), email);
    }

    void loading()
    {
        // The reply is held until releaseHeld(), so the loading state lasts as long as the checks
        // need, without any timing guess.
        fault({{QStringLiteral("mode"), QStringLiteral("delay")}, {QStringLiteral("held"), true}});
        show();
        QTRY_VERIFY(m_preferences->loading());
        QVERIFY(shows(QStringLiteral("loading")));
        QVERIFY(!shows(QStringLiteral("error")));
        QVERIFY(!shows(QStringLiteral("topic-new_sale")));
        QVERIFY(inside(QStringLiteral("loading")));
        screenshot(QStringLiteral("loading"));

        // Shown again while the load runs: still one request.
        m_state->shown();
        // This wait ends as soon as one request is recorded, so it can't rule out a second that
        // arrives later. The count after the release covers that.
        QTRY_COMPARE(loads(), 1);
        m_sandbox->releaseHeld();
        QTRY_VERIFY(shows(QStringLiteral("topic-new_sale")));
        QVERIFY(!shows(QStringLiteral("loading")));
        // The local counter hides the member function of the same name, so the loop is written out
        // here.
        int loads = 0;
        for (const QJsonValue &entry : m_sandbox->requests(QStringLiteral("/api/native/rpc")))
            if (QJsonDocument::fromJson(
                    entry[QStringLiteral("body")].toString().toUtf8())[QStringLiteral("op")] ==
                QLatin1String("notifications.preferences"))
                ++loads;
        QCOMPARE(loads, 1);
    }

    void errorWithRetry()
    {
        // The fault has to be spent on the first load, because the retry further down must succeed
        // without anything being removed.
        fault({{QStringLiteral("status"), 500},
               {QStringLiteral("body"), QStringLiteral(R"({"message":"Preferences are resting"})")}});
        show();
        QTRY_VERIFY(shows(QStringLiteral("error")));
        QVERIFY(!shows(QStringLiteral("loading")));
        QVERIFY(inside(QStringLiteral("retry")));
        QCOMPARE(text(item(QStringLiteral("retry"))), QStringLiteral("Retry"));
        screenshot(QStringLiteral("error"));

        click(item(QStringLiteral("retry")));
        QTRY_VERIFY(shows(QStringLiteral("topic-new_sale")));
        QVERIFY(!shows(QStringLiteral("error")));
        QVERIFY(!shows(QStringLiteral("retry")));
    }

    void failedSaveKeepsTheGrid()
    {
        show();
        QTRY_VERIFY(shows(QStringLiteral("topic-roas_drop")));
        // Injected directly, since fault() would set the operation to reading the preferences, and
        // here the read must work while the save fails.
        QVERIFY(m_sandbox->injectFault(
                    {{QStringLiteral("path"), QStringLiteral("/api/native/rpc")},
                     {QStringLiteral("op"), QStringLiteral("notifications.setPreference")},
                     {QStringLiteral("status"), 500},
                     {QStringLiteral("body"), QStringLiteral(R"({"message":"Try later"})")}}) > 0);
        QQuickItem *mobile = item(QStringLiteral("switch-roas_drop-mobile"));
        QCOMPARE(mobile->property("checked").toBool(), true);
        click(mobile);
        QTRY_VERIFY(shows(QStringLiteral("error")));
        // The switch was on before the click and is on again once the error shows: a failed save
        // puts the old value back.
        QCOMPARE(mobile->property("checked").toBool(), true);
        QCOMPARE(m_state->error(), QStringLiteral("Couldn't save: Try later"));
        // Retry belongs to a failed load. After a failed save the grid is still there, and the
        // user can click the switch again.
        QVERIFY(!shows(QStringLiteral("retry")));
        QVERIFY(shows(QStringLiteral("topic-roas_drop")));
    }

    void permission_data()
    {
        QTest::addColumn<NotificationCenter::Authorization>("answer");
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<bool>("settingsKnown");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("orange");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("buttonEnabled");
        using A = NotificationCenter::Authorization;
        QTest::newRow("not asked") << A::NotDetermined << false << true
                                   << NotificationsSettingsState::notAskedText << false << "Allow" << true;
        // The settings are unknown here too, yet the button stays enabled: checking again doesn't
        // need a settings page, unlike the last row.
        QTest::newRow("no service") << A::NoService << false << false
                                    << "No notification service is running on this computer. Start one "
                                       "(such as dunst or mako) to get alerts."
                                    << true << "Check Again" << true;
        QTest::newRow("blocked") << A::Denied << false << true
                                 << "Blocked. Turn on notifications in the desktop's settings to get alerts "
                                    "on this computer."
                                 << true << "Open System Settings" << true;
        QTest::newRow("allowed, service without sound")
            << A::Allowed << false << true << "Allowed — banners are on." << false << "System Settings"
            << true;
        QTest::newRow("allowed, service with sound")
            << A::Allowed << true << true << "Allowed — banners and sounds are on." << false
            << "System Settings" << true;
        // The only row with a disabled button, which makes it the one that expects the explanatory
        // note.
        QTest::newRow("blocked, no settings known")
            << A::Denied << false << false << NotificationsSettingsState::blockedText << true
            << "Open System Settings" << false;
    }
    void permission()
    {
        QFETCH(NotificationCenter::Authorization, answer);
        QFETCH(bool, sounds);
        QFETCH(bool, settingsKnown);
        QFETCH(QString, status);
        QFETCH(bool, orange);
        QFETCH(QString, button);
        QFETCH(bool, buttonEnabled);
        m_center->answer = answer;
        m_center->sounds = sounds;
        m_center->settingsKnown = settingsKnown;
        show();
        QTRY_VERIFY(m_center->asked > 0);
        QTRY_COMPARE(text(item(QStringLiteral("permissionStatus"))), status);
        QQuickItem *statusLine = item(QStringLiteral("permissionStatus"));
        // Colours are compared by name, so a failure prints readable hex values; this form leaves
        // out alpha.
        QCOMPARE(statusLine->property("color").value<QColor>().name(),
                 (orange ? StatusColors::orange : Theme::muted).name());
        QQuickItem *action = item(QStringLiteral("permissionButton"));
        QCOMPARE(text(action), button);
        QCOMPARE(action->isEnabled(), buttonEnabled);
        // The note and the disabled button go together: one appears exactly when the other does.
        QCOMPARE(shows(QStringLiteral("settingsNote")), !buttonEnabled);
        if (!buttonEnabled)
            QCOMPARE(text(item(QStringLiteral("settingsNote"))), NotificationsSettingsState::noSettingsText);
        QVERIFY(inside(QStringLiteral("permissionButton")));
        // Waits for the grid so that the screenshot shows the finished section and not its loading
        // state.
        QTRY_VERIFY(shows(QStringLiteral("topic-new_sale")));
        // Turns the row's name into a file name: "allowed, service with sound" becomes
        // "permission-allowed-service-with-sound".
        screenshot(QStringLiteral("permission-") + QString::fromLatin1(QTest::currentDataTag())
                                                       .replace(QLatin1Char(' '), QLatin1Char('-'))
                                                       .remove(QLatin1Char(',')));

        // A disabled button has no action left to check.
        if (!buttonEnabled) return;
        if (answer == NotificationCenter::Authorization::NotDetermined ||
            answer == NotificationCenter::Authorization::NoService) {
            // Asking (or checking after starting a service) reads the permission again; the row follows
            // without reopening.
            m_center->answer = NotificationCenter::Authorization::Allowed;
            click(action);
            QTRY_COMPARE(text(statusLine), NotificationsSettingsState::allowedText);
            // Asking or checking again must not open the desktop's settings as a side effect.
            QCOMPARE(m_center->opened, 0);
        } else {
            click(action);
            // Compared without waiting, so the settings have to be opened directly from the click.
            QCOMPARE(m_center->opened, 1);
        }
    }
};

QTEST_MAIN(tst_NotificationsSettings)
#include "tst_NotificationsSettings.moc"

#include "../support/FakeXEmbedTray.h"
#include "PopupShell.h"
#include "app/MenuBarController.h"
#include "app/Popover.h"
#include "app/PopupFrame.h"
#include "platform/DBusMenuLayoutItem.h"
#include "platform/PointerPressWatch.h"
#include "platform/StatusItem.h"
#include "state/Store.h"
#include "state/Telemetry.h"
#include "views/AppState.h"

#include <QCursor>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Marlowfin_AppPlugin)
Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

using Screen = MenuBarController::Screen;

// The shell against a Store of its own, a private settings file and a fake tray on the test bus.
using Shell = PopupShell;

// Opening builds every view first; under a sanitizer that takes seconds. It may also end while a D-Bus
// call that opened it still waits for its answer, before the test could start waiting.
constexpr int revealPatienceMs = 30000;

namespace {

// What the popup tells usage analytics, in order.
struct RecordingTelemetry : Telemetry {
    QStringList calls;
    void setActive(bool active) override { calls.append(active ? "active" : "inactive"); }
    void screen(Feature feature) override
    {
        calls.append(feature == Feature::Menubar ? "screen menubar" : "screen other");
    }
    void screenReady() override { calls.append("ready"); }
};

// Clicks the tray menu's entry of that label, as the host does.
bool clickMenuEntry(Shell &shell, const QString &label)
{
    const QString dbusmenu = QStringLiteral("com.canonical.dbusmenu");
    const QDBusMessage layoutReply = shell.host.callItem(QStringLiteral("GetLayout"), {0, -1, QStringList()},
                                                         StatusItem::menuPath, dbusmenu);
    if (layoutReply.type() != QDBusMessage::ReplyMessage) return false;
    const auto layout = qdbus_cast<DBusMenuLayoutItem>(layoutReply.arguments().at(1));
    for (const DBusMenuLayoutItem &entry : layout.children) {
        if (entry.properties.value(QStringLiteral("label")).toString() != label) continue;
        shell.host.callItem(
            QStringLiteral("Event"),
            {entry.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u},
            StatusItem::menuPath, dbusmenu);
        return true;
    }
    return false;
}

// A real click through the X server, which every client sees as the user's.
bool clickAt(QPoint at, int button = 1)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                              QStringLiteral("click"), QString::number(button)}) == 0;
}

} // namespace

class tst_MenuBarController : public QObject {
    Q_OBJECT

private slots:
    // A QML error leaves the popup without its views; never let one pass unnoticed.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:"))); }

    void place_data()
    {
        QTest::addColumn<QList<Screen>>("screens");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");

        // A top panel 32 high on a 1920x1080 screen, and a second screen to its right.
        const Screen main{{0, 0, 1920, 1080}, {0, 32, 1920, 1048}};
        const Screen right{{1920, 0, 1280, 1024}, {1920, 32, 1280, 992}};
        const QList<Screen> both{main, right};

        QTest::newRow("under the item")
            << both << QRect(1200, 4, 24, 24) << QSize(360, 300) << QRect(1200, 37, 360, 300);
        QTest::newRow("item near the right edge")
            << both << QRect(1890, 4, 24, 24) << QSize(360, 300) << QRect(1920 - 8 - 360, 37, 360, 300);
        QTest::newRow("click point inside the panel")
            << both << QRect(1900, 10, 1, 1) << QSize(600, 200) << QRect(1920 - 8 - 600, 37, 600, 200);
        QTest::newRow("wider than the screen: left margin wins")
            << QList<Screen>{main} << QRect(100, 4, 24, 24) << QSize(2000, 100) << QRect(8, 37, 2000, 100);
        QTest::newRow("near the left edge")
            << both << QRect(2, 4, 24, 24) << QSize(360, 300) << QRect(8, 37, 360, 300);
        QTest::newRow("item on the second screen") << both << QRect(3100, 4, 24, 24) << QSize(360, 300)
                                                   << QRect(1920 + 1280 - 8 - 360, 37, 360, 300);
        QTest::newRow("anchor off every screen uses the first")
            << both << QRect(5000, 5000, 10, 10) << QSize(360, 300)
            << QRect(1920 - 8 - 360, 1080 - 5 - 300, 360, 300);
        // With no tray the anchor is the pointer, anywhere on the screen.
        QTest::newRow("pointer in the lower half: above it, not off the top")
            << QList<Screen>{main} << QRect(600, 560, 1, 1) << QSize(360, 640) << QRect(600, 32, 360, 640);
        QTest::newRow("pointer in the upper half: below it, not off the bottom")
            << QList<Screen>{main} << QRect(600, 500, 1, 1) << QSize(360, 640)
            << QRect(600, 1080 - 640, 360, 640);
        const Screen bottomPanel{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
        QTest::newRow("bottom panel: above the item")
            << QList<Screen>{bottomPanel} << QRect(1800, 1048, 24, 24) << QSize(360, 300)
            << QRect(1920 - 8 - 360, 1040 - 5 - 300, 360, 300);
    }

    void place()
    {
        QFETCH(QList<Screen>, screens);
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        QCOMPARE(MenuBarController::place(anchor, size, screens), std::optional(expected));
    }

    void placeNeedsASize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("no width") << QSize(0, 100);
        QTest::newRow("no height") << QSize(100, 0);
        QTest::newRow("invalid") << QSize();
    }

    void placeNeedsASize()
    {
        QFETCH(QSize, size);
        QCOMPARE(MenuBarController::place({10, 10, 1, 1}, size, {{{0, 0, 800, 600}, {0, 0, 800, 600}}}),
                 std::nullopt);
    }

    void labelFollowsTheStoresTitle_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("lineIndex");
        QTest::addColumn<bool>("hideData");
        QTest::addColumn<QString>("label");
        const QString fortyFive = QString(45, u'x');
        QTest::newRow("45 characters are cut to 39 and an ellipsis")
            << QStringList{fortyFive} << 0 << false << QString(39, u'x') + QChar(0x2026);
        QTest::newRow("40 characters fit")
            << QStringList{QString(40, u'y')} << 0 << false << QString(40, u'y');
        QTest::newRow("line index past the lines shows the first")
            << QStringList{"first", "second"} << 3 << false << "first";
        QTest::newRow("hidden data") << QStringList{"$2.4k"} << 0 << true << "Marlowfin";
    }

    void labelFollowsTheStoresTitle()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, lineIndex);
        QFETCH(bool, hideData);
        QFETCH(QString, label);
        Shell shell;
        QTRY_VERIFY(shell.item.registered());
        shell.store.setLineIndex(lineIndex);
        shell.store.setHideData(hideData);
        shell.store.setUser(User{QStringLiteral("u1"), QStringLiteral("a@b.c"), QStringLiteral("owner"), {}});
        Payload payload;
        payload.lines = lines;
        shell.store.setPayload(payload);
        QTRY_COMPARE(shell.host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(), label);
    }

    void iconStaysWhileTheTitleIsEmpty()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("showIcon"), false);
        Store store({&settings});
        AppState state(store);
        QQmlEngine engine;
        StatusItem item;
        MenuBarController controller(state, item, engine);
        controller.install(); // before the restore has had a turn: the title is still empty
        QVERIFY(store.restoring());
        QCOMPARE(store.title(), QString());
        QVERIFY(item.iconShown());

        QTRY_VERIFY(!store.restoring());
        QCOMPARE(store.title(), QStringLiteral("Marlowfin"));
        QVERIFY(!item.iconShown());
        store.setShowIcon(true);
        QVERIFY(item.iconShown());
    }

    void activateNearTheEdgeOpensThePopupInsideTheMargins()
    {
        Shell shell;
        QTRY_VERIFY(shell.item.registered());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QSignalSpy revealed(&shell.controller, &MenuBarController::revealed);
        shell.host.callItem(QStringLiteral("Activate"), {screen.right() - 2, screen.top() + 2});
        QTRY_COMPARE_WITH_TIMEOUT(revealed.count(), 1, revealPatienceMs);
        QQuickWindow *panel = shell.controller.panel();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->opacity(), 1.0);
        const QRect frame = panel->geometry();
        QCOMPARE(frame.width(), 360); // signed out
        QCOMPARE(frame.x() + frame.width(), screen.x() + screen.width() - 8);
        QCOMPARE(frame.y(), screen.top() + 2 + 1 + 5); // 5 below the one-pixel anchor at the click

        // A second click closes it; with the popup closed no animation timer is left running.
        shell.host.callItem(QStringLiteral("Activate"), {screen.right() - 2, screen.top() + 2});
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(!shell.controller.frame()->ticking());
    }

    void preparedPopupStaysHiddenUntilAsked()
    {
        Shell shell;
        shell.controller.prepare();
        QQuickWindow *panel = shell.controller.panel();
        QVERIFY(panel && !panel->isVisible());
        QVERIFY(!shell.controller.frame()->ticking());
        QSignalSpy revealed(&shell.controller, &MenuBarController::revealed);
        shell.controller.show({100, 10, 20, 20});
        QTRY_COMPARE_WITH_TIMEOUT(revealed.count(), 1, revealPatienceMs);
        QCOMPARE(shell.controller.panel(), panel);
        QVERIFY(panel->isVisible());
    }

    void secondClickWhileOpeningCloses()
    {
        Shell shell;
        shell.controller.toggle({100, 10, 20, 20});
        QVERIFY(shell.controller.opening());
        shell.controller.toggle({100, 10, 20, 20});
        QVERIFY(!shell.controller.opening());
        QCoreApplication::processEvents(); // the reveal pass already queued finds nothing to open
        QVERIFY(!shell.controller.isOpen());
    }

    void focusGoingElsewhereCloses()
    {
        Shell shell;
        QSignalSpy revealed(&shell.controller, &MenuBarController::revealed);
        shell.controller.show({100, 10, 20, 20});
        QTRY_COMPARE_WITH_TIMEOUT(revealed.count(), 1, revealPatienceMs);
        QTRY_VERIFY(shell.controller.panel()->isActive());

        QWindow other;
        other.setGeometry(400, 300, 100, 100);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!shell.controller.isOpen());

        // The click on the tray item that took the focus away must not open the popup again.
        shell.controller.toggle({100, 10, 20, 20});
        QVERIFY(!shell.controller.opening());
        QVERIFY(!shell.controller.isOpen());
    }

    void popupReportsItsScreenOnceRevealed()
    {
        Shell shell;
        RecordingTelemetry telemetry;
        shell.controller.setTelemetry(&telemetry);
        shell.controller.hide(); // closed already: nothing to report
        QSignalSpy revealed(&shell.controller, &MenuBarController::revealed);
        shell.controller.show({100, 10, 20, 20});
        QCOMPARE(telemetry.calls, (QStringList{"active", "screen menubar"}));
        QTRY_COMPARE_WITH_TIMEOUT(revealed.count(), 1, revealPatienceMs);
        QCOMPARE(telemetry.calls, (QStringList{"active", "screen menubar", "ready"}));
        shell.controller.hide();
        QCOMPARE(telemetry.calls, (QStringList{"active", "screen menubar", "ready", "inactive"}));
    }

    // The tray menu's Settings opens the settings window, not the popup.
    void trayMenuSettingsAsksForTheWindow()
    {
        Shell shell;
        QTRY_VERIFY(shell.item.registered());
        QSignalSpy requested(&shell.controller, &MenuBarController::settingsRequested);
        QVERIFY(clickMenuEntry(shell, QStringLiteral("Settings")));
        QTRY_COMPARE(requested.count(), 1);
        QVERIFY(!shell.controller.isOpen() && !shell.controller.opening());
    }

    // The menu's Open puts the popup under the item, not under the pointer, which is on the menu below
    // the item by then. The host tells where the item is with a click on it, or only by opening the
    // menu under the pointer (GNOME's AppIndicator extension).
    void trayMenuOpenGoesUnderTheItem_data()
    {
        QTest::addColumn<bool>("clicked");
        QTest::newRow("after a click on the item") << true;
        QTest::newRow("the menu opened from the item") << false;
    }

    void trayMenuOpenGoesUnderTheItem()
    {
        QFETCH(bool, clicked);
        Shell shell;
        QTRY_VERIFY(shell.item.registered());
        QSignalSpy revealed(&shell.controller, &MenuBarController::revealed);
        if (clicked) {
            shell.host.callItem(QStringLiteral("Activate"), {1500, 4});
            QTRY_COMPARE_WITH_TIMEOUT(revealed.count(), 1, revealPatienceMs);
            shell.controller.hide();
        } else {
            QCursor::setPos(1500, 4);
            QTRY_COMPARE(QCursor::pos(), QPoint(1500, 4));
            shell.host.callItem(
                QStringLiteral("Event"),
                {0, QStringLiteral("opened"), QVariant::fromValue(QDBusVariant(QString())), 0u},
                StatusItem::menuPath, QStringLiteral("com.canonical.dbusmenu"));
        }

        QCursor::setPos(1400, 600);
        QVERIFY(clickMenuEntry(shell, QStringLiteral("Open")));
        QTRY_COMPARE_WITH_TIMEOUT(revealed.count(), clicked ? 2 : 1, revealPatienceMs);
        QCOMPARE(shell.controller.panel()->geometry().topLeft(), QPoint(1500, 4 + 1 + 5));
    }

    // Started by a bar's --toggle, the app asks for the popup before the XEmbed tray has docked its icon,
    // whose place Qt reports at the screen's origin until then.
    void firstOpeningWaitsForTheTrayToDock_data()
    {
        QTest::addColumn<bool>("docks");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("docked while the popup waits: under the icon") << true << QPoint(1200, 24 + 5);
        QTest::newRow("never docked: under the pointer") << false << QPoint(700, 400 + 1 + 5);
    }

    void firstOpeningWaitsForTheTrayToDock()
    {
        QFETCH(bool, docks);
        QFETCH(QPoint, expected);
        FakeXEmbedTray tray({1200, 0, 240, 24});
        QVERIFY(tray.start());
        QCursor::setPos(700, 400);
        Shell shell(false);
        QTRY_COMPARE(tray.waiting().size(), 1);
        QSignalSpy revealed(&shell.controller, &MenuBarController::revealed);
        shell.controller.show();
        if (docks) tray.dock();
        QTRY_COMPARE_WITH_TIMEOUT(revealed.count(), 1, revealPatienceMs);
        QCOMPARE(shell.controller.panel()->geometry().topLeft(), expected);
    }

    // A click outside the popup closes it, also where the window manager leaves the focus on the popup
    // (GNOME, on the desktop background; here no window manager moves the focus at all).
    void pressOutsideCloses_data()
    {
        QTest::addColumn<bool>("inside");
        QTest::newRow("on the desktop background") << false;
        QTest::newRow("inside the popup") << true;
    }

    void pressOutsideCloses()
    {
        QFETCH(bool, inside);
        Shell shell;
        QSignalSpy revealed(&shell.controller, &MenuBarController::revealed);
        shell.controller.show({600, 10, 20, 20});
        QTRY_COMPARE_WITH_TIMEOUT(revealed.count(), 1, revealPatienceMs);
        QQuickWindow *panel = shell.controller.panel();
        QVERIFY(QTest::qWaitForWindowActive(panel));

        if (inside) {
            auto *presses = shell.controller.findChild<PointerPressWatch *>();
            QVERIFY(presses);
            QSignalSpy pressed(presses, &PointerPressWatch::pressed);
            QVERIFY(clickAt(panel->geometry().topLeft() + QPoint(4, 4))); // the margin, where no control is
            QTRY_COMPARE(pressed.count(), 1);
            QVERIFY(shell.controller.isOpen());
            return;
        }
        QVERIFY(clickAt({200, 700}));
        QTRY_VERIFY(!shell.controller.isOpen());
        // The press may have been on the tray item, whose click follows: it must not open the popup again.
        shell.controller.toggle({600, 10, 20, 20});
        QVERIFY(!shell.controller.opening() && !shell.controller.isOpen());
    }

    void escapeCloses()
    {
        Shell shell;
        QSignalSpy revealed(&shell.controller, &MenuBarController::revealed);
        shell.controller.show({100, 10, 20, 20});
        QTRY_COMPARE_WITH_TIMEOUT(revealed.count(), 1, revealPatienceMs);
        // Keys reach the window the window manager has activated, as they reach the user's.
        QVERIFY(QTest::qWaitForWindowActive(shell.controller.panel()));
        QTest::keyClick(shell.controller.panel(), Qt::Key_Escape);
        QTRY_VERIFY(!shell.controller.isOpen());
    }
};

QTEST_MAIN(tst_MenuBarController)
#include "tst_MenuBarController.moc"

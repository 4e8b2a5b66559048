/*
 * Drives the real popup through a MenuBarController and checks what users can perceive and reach.
 * Each test builds its own Shell, optionally fills the Store from a fixture, opens the popup and
 * then acts on it, so no state passes from one data row to the next. The checks look in from three
 * sides: the accessibility tree for names and actions, the tree of visible items for object names,
 * and the ticker list for anything still running. Because pages, tooltips and animations settle
 * through the event loop, most expectations are retried rather than read once.
 */
#include "../support/TestPaths.h"
#include "../support/Tickers.h"
#include "PopupShell.h"
#include "app/MenuBarController.h"
#include "app/Popover.h"
#include "platform/StatusItem.h"
#include "records/Payload.h"
#include "state/BrowserOpener.h"
#include "state/Store.h"
#include "views/AppState.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML modules are linked in as static plugins, and nothing else here refers to their classes;
// these lines make the linker keep them and register them with the engine.
Q_IMPORT_QML_PLUGIN(Marlowfin_AppPlugin)
Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

namespace {

// The popup shell with a signed-in state at hand and ways to reach into the popup.
struct Shell : PopupShell {
    // Writes a signed-in state straight into the Store, with no sign-in flow or request. Call it
    // before open() so that the popup first appears with its figures. A failed QVERIFY leaves only
    // this helper; the calling test function carries on, already marked as failed.
    void signIn()
    {
        QFile file(fixturePath(QStringLiteral("records/payload.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        store.setUser(
            User{QStringLiteral("u1"), QStringLiteral("ada@example.com"), QStringLiteral("owner"), {}});
        store.setWorkspaces(
            {{QStringLiteral("w1"), QStringLiteral("Acme Outdoors"), QStringLiteral("owner"), {}},
             {QStringLiteral("w2"), QStringLiteral("Borealis"), QStringLiteral("member"), {}}});
        store.setActiveWorkspaceId(QStringLiteral("w1"));
        store.setPayload(Payload::fromJson(file.readAll()));
        // Minus 600 seconds puts the last update ten minutes in the past.
        store.setUpdatedAt(QDateTime::currentDateTimeUtc().addSecs(-600));
    }

    QQuickWindow *popup() const { return controller.panel(); }

    void open()
    {
        // wait() reports only a signal that arrives while it is waiting, so this relies on the
        // reveal coming from the event loop after show() has returned.
        QSignalSpy revealed(&controller, &MenuBarController::revealed);
        controller.show({100, 10, 20, 20});
        QVERIFY(revealed.wait());
        QVERIFY(QTest::qWaitForWindowActive(popup()));
    }

    // An empty list means nothing is ticking in the popup, the Store, the state or the controller,
    // which is what the tests compare with.
    QStringList tickers() { return Tickers::find({popup(), &store, &state, &controller}); }

    // Depth-first search by object name through the visual tree, starting below root, or below the
    // window's content item when root is null. An item counts only if it is visible, and since a
    // Qt Quick item is invisible when its parent is, nothing on a hidden page is ever returned.
    // The root itself is not tested, and the first match wins.
    QQuickItem *find(const QString &name, QQuickItem *root = nullptr) const
    {
        for (QQuickItem *child : (root ? root : popup()->contentItem())->childItems()) {
            if (child->objectName() == name && child->isVisible()) return child;
            if (QQuickItem *found = find(name, child)) return found;
        }
        return nullptr;
    }
};

// The controls a screen reader is told are showing, by accessible name.
void showingControls(QAccessibleInterface *iface, QHash<QString, QAccessibleInterface *> &controls)
{
    // Returning here drops the whole branch, so a control below an invisible page is left out
    // whatever its own state says.
    if (!iface || iface->state().invisible) return;
    // Plain text and unnamed items are skipped: an entry needs a name and at least one action. Two
    // controls with the same name share one entry, the later one replacing the earlier.
    if (QAccessibleActionInterface *actions = iface->actionInterface();
        actions && !actions->actionNames().isEmpty() && !iface->text(QAccessible::Name).isEmpty())
        controls.insert(iface->text(QAccessible::Name), iface);
    for (int i = 0; i < iface->childCount(); ++i)
        showingControls(iface->child(i), controls);
}

// Takes a fresh snapshot on every call. The pointers belong to Qt's accessibility cache and go
// away with their items, so query again after the popup may have changed instead of keeping a
// result.
QHash<QString, QAccessibleInterface *> showingControls(QQuickWindow *window)
{
    QHash<QString, QAccessibleInterface *> controls;
    showingControls(QAccessible::queryAccessibleInterface(window), controls);
    return controls;
}

// Without an item, as when nothing has the focus, the result is an empty string, which matches no
// control the tests look for.
QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

// The popup's root view on the platform the app runs on: what a screen reader and the keyboard reach,
// the footer's tooltips, and that nothing ticks while nothing changes.
class tst_PopupRoot : public QObject {
    Q_OBJECT

private slots:
    // A QML error leaves the popup without its views; never let one pass unnoticed.
    void init()
    {
        // Qt Test forgets these patterns when a test function ends, so the call has to be repeated
        // here and not made once in initTestCase().
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:")));
        // A test run need not have a screen reader attached, so accessibility is switched on by
        // hand before any popup is built.
        QAccessible::setActive(true);
    }

    // Hidden pages must not be read out: the sign-in page once signed in, the dashboard's controls
    // while signed out, and the settings page while the dashboard shows.
    void accessibleTree_data()
    {
        // Every name in "showing" must be present and every name in "hidden" absent. A name in
        // neither list is not checked: the signed-out row, for example, says nothing about "Back".
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<QStringList>("showing");
        QTest::addColumn<QStringList>("hidden");

        QTest::newRow("signed out") << false << false
                                    << QStringList{"Sign in with browser", "Quit", "Settings"}
                                    << QStringList{"Refresh", "Hide data", "Dashboard", "Done", "Sign out"};
        QTest::newRow("signed in") << true << false
                                   << QStringList{"Refresh", "Hide data", "Settings", "Quit", "Dashboard"}
                                   << QStringList{"Sign in with browser", "Done", "Sign out"};
        // The settings open on their General tab; signing out lives on the Account tab.
        QTest::newRow("settings, signed in")
            << true << true << QStringList{"Done", "Quit", "Back", "General", "Account", "Check for Updates"}
            << QStringList{"Refresh", "Hide data", "Sign in with browser", "Settings", "Sign out"};
        // Signed out, the settings have no tabs, so "General" and "Account" must be missing while
        // the update check remains.
        QTest::newRow("settings, signed out")
            << false << true << QStringList{"Done", "Quit", "Back", "Check for Updates"}
            << QStringList{"Sign in with browser", "Sign out", "General", "Account"};
    }

    void accessibleTree()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, settings);
        QFETCH(QStringList, showing);
        QFETCH(QStringList, hidden);
        Shell shell;
        if (signedIn) shell.signIn();
        shell.open();
        if (settings) shell.controller.popover()->toggleSettings();

        // Both lists are checked against one snapshot, so a moment where the old page is gone but
        // the new one has not arrived does not pass. Each retry takes a new snapshot, and a
        // failure prints the names that were showing.
        QTRY_VERIFY2(
            [&] {
                const auto controls = showingControls(shell.popup());
                for (const QString &name : showing)
                    if (!controls.contains(name)) return false;
                for (const QString &name : hidden)
                    if (controls.contains(name)) return false;
                return true;
            }(),
            qPrintable(showingControls(shell.popup()).keys().join(QStringLiteral(", "))));

        // Every control that shows can be pressed (or toggled) through its accessible action.
        const auto controls = showingControls(shell.popup());
        // The action interface needs no null check here, since showingControls() only collects
        // items that have one.
        for (auto it = controls.cbegin(); it != controls.cend(); ++it) {
            const QStringList actions = it.value()->actionInterface()->actionNames();
            QVERIFY2(actions.contains(QAccessibleActionInterface::pressAction()) ||
                         actions.contains(QAccessibleActionInterface::toggleAction()),
                     qPrintable(it.key()));
        }
    }

    // A control works through its accessible press action, and after Tab has reached it, with Space
    // and with Return.
    void activation_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key"); // 0: the accessible press action

        const QList<std::pair<const char *, int>> ways{
            {"press action", 0}, {"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}};
        // Three ways times four controls gives twelve rows, such as "hide data, Space".
        for (const auto &[way, key] : ways) {
            QTest::addRow("sign in, %s", way) << false << "Sign in with browser" << key;
            QTest::addRow("settings while signed out, %s", way) << false << "Settings" << key;
            QTest::addRow("settings while signed in, %s", way) << true << "Settings" << key;
            QTest::addRow("hide data, %s", way) << true << "Hide data" << key;
        }
    }

    void activation()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, control);
        QFETCH(int, key);
        Shell shell;
        if (signedIn) shell.signIn();
        shell.open();
        // Waiting here also guarantees that the lookup by name below finds an interface rather
        // than a null pointer.
        QTRY_VERIFY(showingControls(shell.popup()).contains(control));

        if (key == 0) {
            QAccessibleInterface *iface = showingControls(shell.popup()).value(control);
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            // Tab round the popup's controls until the one wanted has the focus.
            QStringList reached;
            // The check comes before each Tab, so a control that already has the focus needs none.
            // The limit of 40 ends the loop if the control is never reached; the names passed on
            // the way then become the failure message.
            for (int i = 0; i < 40 && accessibleName(shell.popup()->activeFocusItem()) != control; ++i) {
                QTest::keyClick(shell.popup(), Qt::Key_Tab);
                reached.append(accessibleName(shell.popup()->activeFocusItem()));
            }
            QVERIFY2(accessibleName(shell.popup()->activeFocusItem()) == control,
                     qPrintable(reached.join(QStringLiteral(", "))));
            QTest::keyClick(shell.popup(), Qt::Key(key));
        }

        // Each control is judged by its effect, not by having received the event. For the settings
        // and hide-data controls the accessible tree has to follow as well: "Done" appears, and
        // "Hide data" gives way to "Show data".
        if (control == QLatin1String("Sign in with browser")) {
            QTRY_COMPARE(shell.browser.opened.size(), 1);
        } else if (control == QLatin1String("Settings")) {
            QTRY_VERIFY(shell.controller.popover()->showingSettings());
            QTRY_VERIFY(showingControls(shell.popup()).contains(QStringLiteral("Done")));
        } else if (control == QLatin1String("Hide data")) {
            QTRY_VERIFY(shell.store.hideData());
            QTRY_VERIFY(showingControls(shell.popup()).contains(QStringLiteral("Show data")));
        }
        // Using a control must not close the popup, whichever way it was activated.
        QVERIFY(shell.controller.isOpen());
    }

    // Hovering a footer control shows its tooltip after the usual delay, inside the popup.
    void footerToolTips_data()
    {
        // Here "control" is an object name for Shell::find(), not an accessible name as in
        // activation(). The text is compared as a prefix, because what follows "Last updated "
        // depends on the time.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("hide data") << "hideDataButton"
                                   << "Hide data";
        QTest::newRow("settings") << "settingsButton"
                                  << "Settings";
        QTest::newRow("refresh") << "refreshButton"
                                 << "Refresh";
        QTest::newRow("update time") << "updateText"
                                     << "Last updated ";
    }

    void footerToolTips()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        Shell shell;
        shell.signIn();
        shell.open();
        QQuickItem *item = nullptr;
        // The assignment is repeated on each retry until the item is visible; the inner
        // parentheses mark it as intended.
        QTRY_VERIFY((item = shell.find(control)));
        QTest::mouseMove(shell.popup(),
                         item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());

        QObject *tip = nullptr;
        // Requiring an opacity of exactly 1 waits out the fade-in, so the checks below see the
        // tooltip at rest. The 3000 ms have to cover both the hover delay and the fade.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The stock tooltip belongs to the engine, a PlainToolTip to the item it is declared in.
                QList<QObject *> objects = shell.engine.findChildren<QObject *>();
                for (QWindow *window : QGuiApplication::topLevelWindows())
                    objects += window->findChildren<QObject *>();
                for (QObject *object : objects)
                    if (object->inherits("QQuickToolTip") && object->property("visible").toBool() &&
                        object->property("opacity").toReal() == 1)
                        tip = object;
                return tip != nullptr;
            }(),
            3000);
        QVERIFY2(tip->property("text").toString().startsWith(text),
                 qPrintable(tip->property("text").toString()));
        // Shown as typed: a version or name from a feed or the service must not be read as markup.
        auto *content = tip->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        QCOMPARE(content->property("textFormat").toInt(), int(Qt::PlainText));
        auto *background = tip->property("background").value<QQuickItem *>();
        QVERIFY(background);
        // The background is measured rather than the text, so the tooltip's padding must fit
        // inside the window too.
        const QRectF area =
            background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
        QVERIFY2(QRectF(QPointF(0, 0), shell.popup()->size()).contains(area),
                 qPrintable(QDebug::toString(area)));

        // One picture is enough, so only the settings row takes it. The folder is made first
        // because QImage::save() does not create it.
        if (control == QLatin1String("settingsButton")) {
            QDir().mkpath(besideTest(SCREENSHOTS_DIR));
            const QImage image = shell.popup()->grabWindow();
            QVERIFY(
                image.save(QDir(besideTest(SCREENSHOTS_DIR)).filePath(QStringLiteral("footer-tooltip.png"))));
        }
    }

    // A plain pill button shows that it is pressed: its fill doubles its opacity.
    void pillButtonPressState()
    {
        Shell shell;
        shell.signIn();
        shell.open();
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = shell.find(QStringLiteral("settingsButton"))));
        auto *background = button->property("background").value<QQuickItem *>();
        // Multiplies the colour's alpha by the item's opacity, so the press may change either one.
        // A released fill of 0.1, for instance, must become 0.2.
        const auto fill = [background] {
            return background->property("color").value<QColor>().alphaF() * background->opacity();
        };
        const qreal released = fill();
        const QPoint centre =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        // Press and release are sent separately so that the state in between can be looked at.
        QTest::mousePress(shell.popup(), Qt::LeftButton, {}, centre);
        QTRY_VERIFY(button->property("down").toBool());
        // Compared without a retry: once the button reports being down, the fill must already have
        // changed, so an animated change would fail here.
        QCOMPARE(fill(), 2 * released);
        QTest::mouseRelease(shell.popup(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(fill(), released);
    }

    // The veil over the figures shows only while a reload takes long.
    void pulseOnlyWhileReloading()
    {
        Shell shell;
        shell.signIn();
        shell.open();
        // Without the dashboard on screen, finding no pulse would prove nothing.
        QTRY_VERIFY(shell.find(QStringLiteral("dashboardPage")));
        // A pulse item that is missing, hidden or fully transparent all count as no pulse.
        const auto pulse = [&shell] {
            QQuickItem *item = shell.find(QStringLiteral("loadingPulse"));
            return item && item->opacity() > 0;
        };
        QVERIFY(!pulse());
        // Lets the opening animations finish first, so that a ticker found at the end can only
        // come from the reload.
        QTRY_COMPARE(shell.tickers(), QStringList());

        shell.store.setLoading(true);
        QTRY_VERIFY(pulse());
        shell.store.setLoading(false);
        QTRY_VERIFY(!pulse());
        QTRY_COMPARE(shell.tickers(), QStringList());
    }

    // With the popup closed and nothing loading, nothing wakes the main thread more than once a second.
    void nothingTicksWhileHidden_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("signed out") << false << false;
        QTest::newRow("signed in") << true << true;
        QTest::newRow("signed in, no figures yet") << true << false;
    }

    void nothingTicksWhileHidden()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, loaded);
        Shell shell;
        if (signedIn) shell.signIn();
        // signIn() always sets a payload, so the row without figures has to clear it afterwards.
        if (!loaded) shell.store.setPayload(std::nullopt);
        shell.open();
        // Going to the settings before hiding means their page has been shown too, so anything it
        // leaves running is caught.
        shell.controller.popover()->toggleSettings();
        if (signedIn && !loaded) {
            // A load shows the placeholders, then ends without figures.
            shell.store.setLoading(true);
            // Waiting for the placeholders makes sure they really appeared; ending the load at
            // once could skip them and whatever they animate.
            QTRY_VERIFY(shell.find(QStringLiteral("dashboardSkeleton")));
            shell.store.setLoading(false);
        }
        shell.controller.hide();
        QVERIFY(!shell.popup()->isVisible());
        // Retried, because an animation may need a moment to stop after the window has gone.
        QTRY_COMPARE(shell.tickers(), QStringList());
    }
};

// The test class is declared in a source file, so its moc output has to be included below for the
// Q_OBJECT code to be built.
QTEST_MAIN(tst_PopupRoot)
#include "tst_PopupRoot.moc"

/*
 * Drives a StatusItem over the session bus, with FakeTrayHost at the other end. A case typically
 * starts the host, installs the item and waits for registered() before it reads properties or
 * calls methods through the host, because registration takes a round trip over the bus. Results
 * come back as the lists the host records, as property replies and as the item's Qt signals.
 * Several cases run the host both as GNOME Shell and as a plain one, since the menu path, the
 * answer to a click and the hiding of the icon depend on it.
 */
#include "FakeTrayHost.h"
#include "platform/DBusMenuLayoutItem.h"
#include "platform/DBusToolTip.h"
#include "platform/StatusItem.h"
#include "platform/TrayIcon.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Whether any pixel of the item's pixmaps is not fully transparent (ARGB, alpha first).
bool drawsSomething(const QList<DBusImage> &images)
{
    // Each step skips four bytes, so only alpha bytes are looked at: a pixel with colour but zero
    // alpha counts as nothing. An empty list also gives false, so callers that care must check for
    // that themselves.
    for (const DBusImage &image : images)
        for (qsizetype i = 0; i < image.pixels.size(); i += 4)
            if (image.pixels.at(i) != 0) return true;
    return false;
}

} // namespace

class tst_StatusItem : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the whole class, instead of letting each case run into
        // its own timeout.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside scripts/test-session");
    }

    void registersWithTheWatcherAndAgainWhenItComesBack()
    {
        FakeTrayHost host;
        QVERIFY(host.start());
        StatusItem item;
        item.install();
        QTRY_VERIFY(item.registered());
        QCOMPARE(host.registrations, QStringList{item.serviceName()});

        host.stop();
        // The item has to notice by itself that the watcher left the bus. Nothing calls install()
        // again, so the second registration must come from the item too.
        QTRY_VERIFY(!item.registered());
        QVERIFY(host.start());
        // The host keeps its list across stop(), so two means one registration for each time it
        // was up.
        QTRY_COMPARE(host.registrations.size(), 2);
        QCOMPARE(host.registrations.last(), item.serviceName());
        QTRY_VERIFY(item.registered());
    }

    void registersOnceAWatcherAppears()
    {
        FakeTrayHost host;
        StatusItem item;
        item.install();
        // Installing without a watcher is no error: the item stays unregistered until one turns
        // up.
        QVERIFY(!item.registered());
        QVERIFY(host.start());
        QTRY_VERIFY(item.registered());
    }

    void labelAndToolTipCarryTheTitleAndChangeOnlyWhenItDoes()
    {
        FakeTrayHost host;
        QVERIFY(host.start());
        StatusItem item;
        item.install();
        QTRY_VERIFY(item.registered());

        item.setTitle(QStringLiteral("$2.4k ($310/8) 3.21x"));
        QTRY_COMPARE(host.labels, QStringList{"$2.4k ($310/8) 3.21x"});
        QCOMPARE(host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(), "$2.4k ($310/8) 3.21x");
        const auto tip = qdbus_cast<DBusToolTip>(host.itemProperty(QStringLiteral("ToolTip")));
        // The line goes into the tooltip's body; its heading stays the program's name whatever the
        // title is.
        QCOMPARE(tip.description, "$2.4k ($310/8) 3.21x");
        QCOMPARE(tip.title, "Marlowfin");

        // The repeated title must send nothing. The different one after it serves as a marker: a
        // label sent for the repeat would stand before it in the list and make three entries.
        item.setTitle(QStringLiteral("$2.4k ($310/8) 3.21x"));
        item.setTitle(QStringLiteral("Marlowfin"));
        QTRY_COMPARE(host.labels, QStringList({"$2.4k ($310/8) 3.21x", "Marlowfin"}));
    }

    // Hosts may render the tooltip's body as markup; the label is drawn as plain text.
    void toolTipBodyIsEscaped_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("body");
        QTest::newRow("image tag") << "<img src=\"http://127.0.0.1:9/a.png\">$2.4k"
                                   << "&lt;img src=&quot;http://127.0.0.1:9/a.png&quot;&gt;$2.4k";
        QTest::newRow("ampersand") << "Acme & Sons $2.4k"
                                   << "Acme &amp; Sons $2.4k";
        // Text that already looks escaped is escaped once more, so "&lt;" goes out as "&amp;lt;"
        // and a host that reads markup shows the four characters as typed.
        QTest::newRow("entity") << "&lt;b&gt;"
                                << "&amp;lt;b&amp;gt;";
        QTest::newRow("figures") << "$2.4k ($310/8) 3.21x"
                                 << "$2.4k ($310/8) 3.21x";
    }
    void toolTipBodyIsEscaped()
    {
        QFETCH(QString, line);
        QFETCH(QString, body);
        FakeTrayHost host;
        QVERIFY(host.start());
        StatusItem item;
        item.install();
        QTRY_VERIFY(item.registered());

        item.setTitle(line);
        QTRY_COMPARE(host.labels, QStringList{line});
        // The label carries the line unescaped, since escaping it would show the entities to the
        // user.
        QCOMPARE(host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(), line);
        const auto tip = qdbus_cast<DBusToolTip>(host.itemProperty(QStringLiteral("ToolTip")));
        QCOMPARE(tip.description, body);
        QCOMPARE(tip.title, "Marlowfin");
    }

    // "Show icon" off leaves the label alone only where the host draws it; elsewhere the item would be
    // blank, so the icon stays. Hidden, the icon is one transparent pixel: GNOME's extension draws its
    // "loading" glyph for an item without any icon.
    void iconStaysUnlessTheHostDrawsTheLabel_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("gnomeShell");
        QTest::addColumn<bool>("iconWithout");
        QTest::newRow("GNOME") << "ubuntu:GNOME" << true << false;
        // Either sign is enough to let the icon go: here the host is GNOME Shell's with no desktop
        // named, in the next row the desktop is named GNOME and the host is another.
        QTest::newRow("GNOME Shell's host, desktop unnamed") << "" << true << false;
        QTest::newRow("desktop named GNOME, another host") << "GNOME" << false << false;
        QTest::newRow("KDE") << "KDE" << false << true;
        QTest::newRow("unknown desktop") << "" << false << true;
    }
    void iconStaysUnlessTheHostDrawsTheLabel()
    {
        QFETCH(QString, desktop);
        QFETCH(bool, gnomeShell);
        QFETCH(bool, iconWithout);
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        // The guard also runs when a failed check returns early, so the desktop's name does not
        // leak into the next row.
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CURRENT_DESKTOP"); });
        FakeTrayHost host;
        QVERIFY(gnomeShell ? host.startAsGnomeShell() : host.start());
        StatusItem item;
        item.install();
        item.setTitle(QStringLiteral("$2.4k"));
        QTRY_VERIFY(item.registered());
        // Reads the property anew on each call, so every check below sees what a host would get at
        // that moment.
        const auto pixmaps = [&host] {
            return qdbus_cast<QList<DBusImage>>(host.itemProperty(QStringLiteral("IconPixmap")));
        };
        QVERIFY(drawsSomething(pixmaps()));
        QVERIFY(item.iconVisible());

        item.setIconShown(false);
        QCOMPARE(item.iconVisible(), iconWithout);
        QCOMPARE(drawsSomething(pixmaps()), iconWithout);
        QVERIFY(!pixmaps().isEmpty());
        // The name has to be empty as well: a host that finds a named icon in its theme could draw
        // that in spite of the transparent pixmap.
        if (!iconWithout) QCOMPARE(host.itemProperty(QStringLiteral("IconName")).toString(), QString());
        QCOMPARE(host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(), "$2.4k");
        // Nothing to show in the label: the icon comes back.
        item.setTitle(QString());
        // The icon is still switched off here. An empty title alone brings it back, as the item
        // would otherwise show nothing.
        QVERIFY(drawsSomething(pixmaps()));
        item.setIconShown(true);
        QVERIFY(drawsSomething(pixmaps()));
    }

    // Where the symbolic icon is installed, hosts get its name and folder to draw it in the panel's colour.
    void publishesTheSymbolicIconWhereInstalled()
    {
        QTemporaryDir data;
        // An empty data folder keeps an icon in the user's own one from deciding the first check.
        // The variable is set before either item is created.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
        FakeTrayHost host;
        QVERIFY(host.start());
        {
            // The inner scope ends this item before the icon is installed, so the second one
            // starts with the file already in place.
            StatusItem item;
            item.install();
            QTRY_VERIFY(item.registered());
            QCOMPARE(host.itemProperty(QStringLiteral("IconName")).toString(), QString());
        }
        QVERIFY(TrayIcon::install(data.path()));
        StatusItem item;
        item.install();
        QTRY_VERIFY(item.registered());
        QCOMPARE(host.itemProperty(QStringLiteral("IconName")).toString(), TrayIcon::themeName);
        QCOMPARE(host.itemProperty(QStringLiteral("IconThemePath")).toString(),
                 data.filePath(QStringLiteral("icons")));
        // The pixmap is still published beside the name, for hosts that do not find the icon by
        // name.
        QVERIFY(!qdbus_cast<QList<DBusImage>>(host.itemProperty(QStringLiteral("IconPixmap"))).isEmpty());
    }

    void clicksCarryTheHostsPosition_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QRect>("anchor");
        // The host gives a point, and the popup's anchor is a rectangle of one pixel there.
        QTest::newRow("left click") << "Activate" << 1500 << 12 << QRect(1500, 12, 1, 1);
        QTest::newRow("right click") << "ContextMenu" << 40 << 1070 << QRect(40, 1070, 1, 1);
        QTest::newRow("middle click") << "SecondaryActivate" << 8 << 8 << QRect(8, 8, 1, 1);
        // Position 0, 0 is taken as "not told" and gives a null rectangle. A real click on that
        // very pixel cannot be told apart from it.
        QTest::newRow("host without positions") << "Activate" << 0 << 0 << QRect();
    }

    void clicksCarryTheHostsPosition()
    {
        QFETCH(QString, method);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QRect, anchor);
        FakeTrayHost host;
        QVERIFY(host.start());
        StatusItem item;
        item.install();
        QTRY_VERIFY(item.registered());
        QSignalSpy activated(&item, &StatusItem::activated);
        const QDBusMessage reply = host.callItem(method, {x, y});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(activated.count(), 1);
        // The first argument of the first emission.
        QCOMPARE(activated.first().first().toRect(), anchor);
    }

    // GNOME's AppIndicator extension opens any exported menu on a left click and calls Activate only
    // without one; it keeps sending single clicks only while no Activate has succeeded, and sends each
    // click of a double click. Other hosts honour ItemIsMenu and keep the menu for the right click.
    void leftClickReachesThePopupOnEveryHost_data()
    {
        QTest::addColumn<bool>("gnomeShell");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("activateAnswer");
        QTest::addColumn<int>("opensForTwoQuickClicks");
        // The error answer goes with a popup that does open, as the count of one shows. It keeps
        // the extension sending single clicks, and the second click of a pair must then not count
        // as another opening.
        QTest::newRow("GNOME Shell's extension")
            << true << "/"
            << "org.gtk.GDBus.UnmappedGError.Quark._g_2dio_2derror_2dquark.Code19" << 1;
        QTest::newRow("other hosts") << false << StatusItem::menuPath << QString() << 2;
    }
    void leftClickReachesThePopupOnEveryHost()
    {
        QFETCH(bool, gnomeShell);
        QFETCH(QString, menu);
        QFETCH(QString, activateAnswer);
        QFETCH(int, opensForTwoQuickClicks);
        FakeTrayHost host;
        QVERIFY(gnomeShell ? host.startAsGnomeShell() : host.start());
        StatusItem item;
        item.install();
        QTRY_VERIFY(item.registered());
        // The path "/" is how the item says that it has no menu.
        QCOMPARE(host.itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path(), menu);
        QCOMPARE(host.itemProperty(QStringLiteral("ItemIsMenu")).toBool(), false);

        // A double click: the second click comes well inside the double-click interval.
        QSignalSpy activated(&item, &StatusItem::activated);
        const QDBusMessage reply = host.callItem(QStringLiteral("Activate"), {1500, 12});
        // A call that succeeds has an empty error name, which is what the row for other hosts
        // expects.
        QCOMPARE(reply.errorName(), activateAnswer);
        host.callItem(QStringLiteral("Activate"), {1500, 12});
        // A plain host's two calls both count; on GNOME Shell's the second falls within the
        // double-click interval and is dropped.
        QTRY_COMPARE(activated.count(), opensForTwoQuickClicks);
        QCOMPARE(activated.first().first().toRect(), QRect(1500, 12, 1, 1));
    }

    // A watcher that comes back may belong to another desktop's host.
    void menuFollowsTheWatchersOwner()
    {
        StatusItem item;
        item.install();
        // One item, installed once, lives through all three hosts. The order true, false, true
        // covers the change in both directions.
        for (const bool gnomeShell : {true, false, true}) {
            FakeTrayHost host(gnomeShell ? QStringLiteral("gnome-shell") : QStringLiteral("kded"));
            QVERIFY(gnomeShell ? host.startAsGnomeShell() : host.start());
            QTRY_VERIFY(item.registered());
            QCOMPARE(host.itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path(),
                     gnomeShell ? QStringLiteral("/") : StatusItem::menuPath);
            host.stop();
            // Waiting for this keeps the next round honest: its wait for registered() could
            // otherwise pass on what was left from the host before.
            QTRY_VERIFY(!item.registered());
        }
    }

    void menuOffersTheShellsActions_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::addColumn<StatusItem::MenuAction>("action");
        QTest::newRow("open") << 0 << "Open" << StatusItem::MenuAction::Open;
        QTest::newRow("refresh") << 1 << "Refresh" << StatusItem::MenuAction::Refresh;
        QTest::newRow("settings") << 2 << "Settings" << StatusItem::MenuAction::Settings;
        // The index is a position among the menu's children. The separator takes 3, so Quit is at
        // 4.
        QTest::newRow("quit") << 4 << "Quit" << StatusItem::MenuAction::Quit;
    }

    void menuOffersTheShellsActions()
    {
        QFETCH(int, index);
        QFETCH(QString, label);
        QFETCH(StatusItem::MenuAction, action);
        FakeTrayHost host;
        QVERIFY(host.start());
        StatusItem item;
        item.install();
        QTRY_VERIFY(item.registered());
        QCOMPARE(host.itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path(),
                 StatusItem::menuPath);

        const QString dbusmenu = QStringLiteral("com.canonical.dbusmenu");
        // Asks for the root, id 0, with -1 for all levels below it and an empty list for all
        // properties. The reply holds the revision first and the layout second, hence at(1) below.
        const QDBusMessage layoutReply = host.callItem(QStringLiteral("GetLayout"), {0, -1, QStringList()},
                                                       StatusItem::menuPath, dbusmenu);
        QCOMPARE(layoutReply.type(), QDBusMessage::ReplyMessage);
        const auto layout = qdbus_cast<DBusMenuLayoutItem>(layoutReply.arguments().at(1));
        QCOMPARE(layout.children.size(), 5);
        QCOMPARE(layout.children.at(3).properties.value(QStringLiteral("type")).toString(), "separator");
        // The id for the events is taken from the layout as a host would do it, so the test does
        // not depend on how the item numbers its entries.
        const DBusMenuLayoutItem entry = layout.children.at(index);
        QCOMPARE(entry.properties.value(QStringLiteral("label")).toString(), label);

        QSignalSpy triggered(&item, &StatusItem::menuTriggered);
        // The arguments are the entry's id, the kind of event, its data, which a click leaves
        // empty, and a timestamp.
        host.callItem(QStringLiteral("Event"),
                      {entry.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u},
                      StatusItem::menuPath, dbusmenu);
        QTRY_COMPARE(triggered.count(), 1);
        QCOMPARE(triggered.first().first().value<StatusItem::MenuAction>(), action);

        // Hosts report hovering through the same method. Only "clicked" may trigger the action, so
        // the count has to stay at one.
        host.callItem(QStringLiteral("Event"),
                      {entry.id, QStringLiteral("hovered"), QVariant::fromValue(QDBusVariant(QString())), 0u},
                      StatusItem::menuPath, dbusmenu);
        // Gives an emission that was wrongly queued the chance to arrive before the count is read.
        QCoreApplication::processEvents();
        QCOMPARE(triggered.count(), 1);
    }
};

QTEST_MAIN(tst_StatusItem)
#include "tst_StatusItem.moc"

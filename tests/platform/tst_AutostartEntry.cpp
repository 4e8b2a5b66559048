#include "platform/AutostartEntry.h"
#include "state/Store.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A Store whose login item is an autostart entry in a folder of the test's.
struct Rig {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("config/autostart"));
    AutostartEntry entry{folder, QStringLiteral("/opt/Marlowfin/marlowfin-menubar")};
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    std::unique_ptr<Store> store;

    void makeStore()
    {
        store = std::make_unique<Store>(Store::Services{.settings = &settings, .loginItem = &entry});
    }

    void writeEntry(const QByteArray &text)
    {
        QVERIFY(QDir().mkpath(folder));
        QFile file(entry.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

} // namespace

// Launch at login as an XDG autostart entry, through the Store's switch.
class tst_AutostartEntry : public QObject {
    Q_OBJECT

private slots:
    void switchWritesReadsAndRemoves()
    {
        Rig rig;
        rig.makeStore();
        QVERIFY(!rig.store->launchAtLoginOn());

        rig.store->launchAtLogin(true);
        QVERIFY(rig.store->launchAtLoginOn());
        QVERIFY(!rig.store->error());
        QFile file(rig.entry.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("\nExec=/opt/Marlowfin/marlowfin-menubar\n")),
                 qPrintable(text));
        file.close();

        // A Store made later (the next launch) reads it back.
        rig.makeStore();
        QVERIFY(rig.store->launchAtLoginOn());

        rig.store->launchAtLogin(false);
        QVERIFY(!rig.store->launchAtLoginOn());
        QVERIFY(!QFile::exists(rig.entry.path()));
        QVERIFY(!rig.store->error());
    }

    // A system install starts by name, as its package's menu entry does. TryExec has the session skip an
    // entry whose program is gone (the package removed, the AppImage deleted) instead of failing at login.
    void entryStartsTheProgram_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("tryExec");
        QTest::newRow("by name") << "marlowfin-menubar"
                                 << "Exec=marlowfin-menubar"
                                 << "TryExec=marlowfin-menubar";
        QTest::newRow("space") << "/home/a b/Marlowfin.AppImage"
                               << "Exec=\"/home/a b/Marlowfin.AppImage\""
                               << "TryExec=/home/a b/Marlowfin.AppImage";
        QTest::newRow("backslash") << "/opt/a\\b/m"
                                   << "Exec=\"/opt/a\\\\\\\\b/m\""
                                   << "TryExec=/opt/a\\\\b/m";
    }

    void entryStartsTheProgram()
    {
        QFETCH(QString, executable);
        QFETCH(QString, exec);
        QFETCH(QString, tryExec);
        const QStringList lines = AutostartEntry(QStringLiteral("/nowhere"), executable).text().split(u'\n');
        QVERIFY2(lines.contains(exec), qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.contains(tryExec), qPrintable(lines.join(u'\n')));
    }

    // The desktop's own settings switch an entry off by marking it, not by removing it.
    void entryAsTheDesktopLeftIt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("on");
        const QByteArray head = "[Desktop Entry]\nType=Application\nExec=marlowfin-menubar\n";
        QTest::newRow("plain") << head << true;
        QTest::newRow("hidden") << head + "Hidden=true\n" << false;
        QTest::newRow("not hidden") << head + "Hidden=false\n" << true;
        QTest::newRow("gnome disabled") << head + "X-GNOME-Autostart-enabled=false\n" << false;
        QTest::newRow("gnome enabled") << head + "X-GNOME-Autostart-enabled=true\n" << true;
        QTest::newRow("spaced") << head + "Hidden = true\n" << false;
        QTest::newRow("in another group") << head + "[Desktop Action x]\nHidden=true\n" << true;
    }

    void entryAsTheDesktopLeftIt()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, on);
        Rig rig;
        rig.writeEntry(text);
        rig.makeStore();
        QCOMPARE(rig.store->launchAtLoginOn(), on);
    }

    // Turning it on again replaces a disabled entry with one that starts.
    void turningOnRevivesADisabledEntry()
    {
        Rig rig;
        rig.writeEntry("[Desktop Entry]\nType=Application\nExec=old\nHidden=true\n");
        rig.makeStore();
        rig.store->launchAtLogin(true);
        QVERIFY(rig.store->launchAtLoginOn());
        QVERIFY(rig.entry.registered());
    }

    // A folder that cannot be made: the error shows and the switch settles on what is really there.
    void unwritableFolder()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("config")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder's parent should be
        blocker.close();
        AutostartEntry entry(dir.filePath(QStringLiteral("config/autostart")),
                             QStringLiteral("marlowfin-menubar"));
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        Store store({.settings = &settings, .loginItem = &entry});

        QSignalSpy flips(&store, &Store::launchAtLoginOnChanged);
        store.launchAtLogin(true);
        QVERIFY(store.error());
        QVERIFY2(store.error()->contains(QStringLiteral("launch at login")), qPrintable(*store.error()));
        QVERIFY(!store.launchAtLoginOn());
        QCOMPARE(flips.size(), 2); // on as asked, then back off
    }

    void withoutLoginItemReadsOff()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        Store store({.settings = &settings});
        store.launchAtLogin(true);
        QVERIFY(!store.launchAtLoginOn());
        QVERIFY(store.error());
    }
};

QTEST_MAIN(tst_AutostartEntry)
#include "tst_AutostartEntry.moc"

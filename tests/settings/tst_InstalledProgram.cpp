/*
 * Checks which file a running program is taken to be: the AppImage it was started from, or the
 * bare executable when the paths do not bear that out. Layout builds a mount folder, an AppImage
 * and several near misses in a temporary folder, and the tests hand their paths to
 * InstalledProgram::path() as an Environment. A refused AppImage has to give the executable's
 * path, not an empty one.
 */
#include "settings/InstalledProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// A mounted AppImage and the files around it.
struct Layout {
    QTemporaryDir dir;
    // The three paths are built from dir, so dir has to stay declared before them.
    QString mount = dir.filePath(QStringLiteral("mount_abc"));
    QString executable = dir.filePath(QStringLiteral("mount_abc/usr/bin/marlowfin-menubar"));
    QString appImage = dir.filePath(QStringLiteral("Marlowfin.AppImage"));

    Layout()
    {
        QDir().mkpath(QFileInfo(executable).path());
        // The text "mount_abc" is also the start of "mount_abcd", so comparing bare prefixes would
        // wrongly place this folder's program inside the mount.
        QDir().mkpath(dir.filePath(QStringLiteral("mount_abcd/usr/bin")));
        QDir().mkpath(dir.filePath(QStringLiteral("a-folder.AppImage")));
        for (const QString &file :
             {executable, appImage, dir.filePath(QStringLiteral("mount_abcd/usr/bin/other"))}) {
            QFile made(file);
            if (made.open(QIODevice::WriteOnly)) made.write("program");
        }
        // The link leads to the good AppImage, so being a link is the only ground for refusing it.
        QFile::link(appImage, dir.filePath(QStringLiteral("link.AppImage")));
    }

    // An empty name stands for an unset variable and stays a null string; filePath() would turn it
    // into the temporary folder's own path.
    QString path(const QString &name) const { return name.isEmpty() ? QString() : dir.filePath(name); }
};

} // namespace

// The program's own file, for the link handler, the login item and the updater.
class tst_InstalledProgram : public QObject {
    Q_OBJECT

private slots:
    void path_data()
    {
        QTest::addColumn<QString>("executable"); // relative to the test's folder
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<QString>("appImage");
        QTest::addColumn<bool>("isAppImage");
        const QString exe = QStringLiteral("mount_abc/usr/bin/marlowfin-menubar");
        const QString mount = QStringLiteral("mount_abc");
        const QString image = QStringLiteral("Marlowfin.AppImage");
        QTest::newRow("run from its AppImage") << exe << mount << image << true;
        QTest::newRow("APPDIR with a trailing slash") << exe << mount + u'/' << image << true;
        QTest::newRow("no AppImage") << exe << QString() << QString() << false;
        // Started by another AppImage, whose variables it inherits.
        QTest::newRow("another AppImage's mount")
            << QStringLiteral("mount_abcd/usr/bin/other") << mount << image << false;
        QTest::newRow("APPIMAGE without APPDIR") << exe << QString() << image << false;
        QTest::newRow("APPIMAGE missing") << exe << mount << QStringLiteral("gone.AppImage") << false;
        QTest::newRow("APPIMAGE a folder") << exe << mount << QStringLiteral("a-folder.AppImage") << false;
        QTest::newRow("APPIMAGE a link") << exe << mount << QStringLiteral("link.AppImage") << false;
    }

    void path()
    {
        QFETCH(QString, executable);
        QFETCH(QString, appDir);
        QFETCH(QString, appImage);
        QFETCH(bool, isAppImage);
        const Layout layout;
        const InstalledProgram::Environment environment{layout.path(executable), layout.path(appDir),
                                                        layout.path(appImage)};
        QCOMPARE(InstalledProgram::path(environment), isAppImage ? layout.appImage : layout.path(executable));
    }

    void relativeAppImageIsNotTaken()
    {
        const Layout layout;
        // From this folder the relative name does lead to the real AppImage, so it is refused for
        // being relative and not for being missing.
        QDir::setCurrent(layout.dir.path());
        QCOMPARE(
            InstalledProgram::path({layout.executable, layout.mount, QStringLiteral("Marlowfin.AppImage")}),
            layout.executable);
    }

    // Another user's file in place of the AppImage.
    void someoneElsesAppImage()
    {
        const Layout layout;
        // Giving a file away normally takes root, so an ordinary user's run skips here. For root,
        // user id 0, the new owner is user id 1.
        if (::chown(QFile::encodeName(layout.appImage).constData(), ::getuid() + 1, ::getgid()) != 0)
            QSKIP("cannot give a file to another user here");
        QCOMPARE(InstalledProgram::path({layout.executable, layout.mount, layout.appImage}),
                 layout.executable);
    }
};

QTEST_APPLESS_MAIN(tst_InstalledProgram)
#include "tst_InstalledProgram.moc"

/*
 * Checks that the settings object handed out by PrivateFiles::settings sits on a file only its
 * owner can read or write, and that damaged values are gone before the caller sees them. Each test
 * builds its own configuration tree in a temporary folder and points QSettings at it with setPath,
 * which has to come first because it does not affect settings objects that already exist. The
 * umask belongs to the whole process, so it is set once before the tests and put back after them.
 */
#include "backend/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

// Gives the permission bits without the file type, so a regular file with st_mode 0100600 yields
// 0600. A path that stat cannot reach yields mode_t(-1), which equals none of the expected modes,
// so a missing file fails the comparison.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return mode_t(-1);
    return info.st_mode & 07777;
}

} // namespace

class tst_PrivateFiles : public QObject {
    Q_OBJECT

    mode_t savedMask = 0;

private slots:
    void initTestCase()
    {
        // The usual mask, which leaves new files readable by everyone.
        savedMask = ::umask(022);
    }

    void cleanupTestCase() { ::umask(savedMask); }

    void settingsFileIsClosedToOthers_data()
    {
        QTest::addColumn<bool>("folderThere");
        QTest::addColumn<bool>("fileThere"); // written by an older version, readable by everyone
        QTest::addColumn<int>("folderMode"); // what the settings' folder ends up with

        // The folder has to be made during the call here, hence 0700. In the other rows it keeps
        // what mkpath gave it under the mask: 0777 less 022 is 0755.
        QTest::newRow("first launch") << false << false << 0700;
        QTest::newRow("folder there") << true << false << 0755;
        QTest::newRow("open file there") << true << true << 0755;
    }

    void settingsFileIsClosedToOthers()
    {
        QFETCH(bool, folderThere);
        QFETCH(bool, fileThere);
        QFETCH(int, folderMode);
        QTemporaryDir home;
        const QString config = home.filePath(QStringLiteral("config"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
        const QString folder = config + QStringLiteral("/marlowfin");
        const QString file = folder + QStringLiteral("/profile.conf");
        if (folderThere) QVERIFY(QDir().mkpath(folder));
        if (fileThere) {
            QSettings old(file, QSettings::IniFormat);
            old.setValue(QStringLiteral("period"), QStringLiteral("last_7"));
            // Forces the write now, as QSettings otherwise puts it off until the event loop or its
            // destructor, and the mode is read next.
            old.sync();
            // Proves that the file starts out open, so the 0600 expected below has to come from
            // PrivateFiles::settings.
            QCOMPARE(modeOf(file), mode_t(0644));
        }

        std::unique_ptr<QSettings> settings(
            PrivateFiles::settings(QStringLiteral("marlowfin"), QStringLiteral("profile")));
        QCOMPARE(settings->fileName(), file);
        QCOMPARE(modeOf(file), mode_t(0600));
        QCOMPARE(modeOf(folder), mode_t(folderMode));
        // Nothing of an older file is lost, and the file stays closed once QSettings rewrites it.
        QCOMPARE(settings->value(QStringLiteral("period")).toString(),
                 fileThere ? QStringLiteral("last_7") : QString());
        settings->setValue(QStringLiteral("serverURL"), QStringLiteral("https://app.example.com"));
        settings->sync();
        QCOMPARE(settings->status(), QSettings::NoError);
        QCOMPARE(modeOf(file), mode_t(0600));
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(QStringLiteral("serverURL")).toString(),
                 QStringLiteral("https://app.example.com"));
    }

    // A value QSettings cannot decode safely, in the app's file or the organisation's beside it, is left
    // out before anything reads it; the rest of both files stays.
    void damagedFilesAreRepairedBeforeReading()
    {
        QTemporaryDir home;
        const QString config = home.filePath(QStringLiteral("config"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        // Lists nested deeper than QSettings' reader has stack for.
        const QByteArray damaged =
            "@Variant(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(60000) + ")";
        const QString folder = config + QStringLiteral("/marlowfin");
        QVERIFY(QDir().mkpath(folder));
        const auto write = [](const QString &path, const QByteArray &text) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        QVERIFY(write(folder + QStringLiteral("/profile.conf"), "period=last_7\nlastUser=" + damaged + "\n"));
        // QSettings falls back to the organisation's file for keys the app's file lacks. That is
        // how `shared` is found below, and why damage in this file matters as much.
        QVERIFY(
            write(config + QStringLiteral("/marlowfin.conf"), "shared=1\nroasBaselines=" + damaged + "\n"));

        std::unique_ptr<QSettings> settings(
            PrivateFiles::settings(QStringLiteral("marlowfin"), QStringLiteral("profile")));
        QCOMPARE(settings->value(QStringLiteral("period")).toString(), QStringLiteral("last_7"));
        QCOMPARE(settings->value(QStringLiteral("shared")).toInt(), 1);
        QVERIFY(!settings->contains(QStringLiteral("lastUser")));
        QVERIFY(!settings->contains(QStringLiteral("roasBaselines")));
        QVERIFY(QFile::exists(folder + QStringLiteral("/profile.conf.damaged")));
        QVERIFY(QFile::exists(config + QStringLiteral("/marlowfin.conf.damaged")));
    }
};

QTEST_GUILESS_MAIN(tst_PrivateFiles)
#include "tst_PrivateFiles.moc"

/*
 * Checks InstallLocation against small file trees built in a temporary folder. A row names the
 * program, the desktop entry and the data folders; systemInstall creates them, makes the paths
 * absolute and compares the isSystem answer. A second test covers a data folder reached through a
 * link.
 */
#include "settings/InstallLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QVERIFY returns from this helper alone, so the calling test goes on after a failure here, though
// it is marked as failed.
void touch(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// Whether the program runs from a system install, which brings its own desktop entry and updates.
class tst_InstallLocation : public QObject {
    Q_OBJECT

private slots:
    void systemInstall_data()
    {
        QTest::addColumn<QString>("program");    // under the test's folder
        QTest::addColumn<QString>("entry");      // the desktop entry made there, if any
        QTest::addColumn<QStringList>("system"); // the desktop's data folders, under the test's folder
        QTest::addColumn<bool>("isSystem");
        const QString entry = QStringLiteral("usr/share/applications/marlowfin-menubar.desktop");
        const QStringList usrShare = {QStringLiteral("usr/local/share"), QStringLiteral("usr/share")};
        // The matching case: usr/bin and usr/share have the same prefix, the entry lies there, and
        // usr/share is among the data folders.
        QTest::newRow("package") << "usr/bin/marlowfin-menubar" << entry << usrShare << true;
        QTest::newRow("data folder spelled with a slash")
            << "usr/bin/marlowfin-menubar" << entry << QStringList{QStringLiteral("usr/share/")} << true;
        QTest::newRow("no desktop entry") << "usr/bin/marlowfin-menubar" << QString() << usrShare << false;
        QTest::newRow("prefix the desktop does not read")
            << "opt/marlowfin/bin/marlowfin-menubar"
            << "opt/marlowfin/share/applications/marlowfin-menubar.desktop" << usrShare << false;
        // usr/local/share is a listed folder, but the entry lies under usr/share, which does not
        // belong to this program's prefix.
        QTest::newRow("entry of another prefix")
            << "usr/local/bin/marlowfin-menubar" << entry << usrShare << false;
        QTest::newRow("build tree") << "build/debug/src/app/marlowfin-menubar" << entry << usrShare << false;
        QTest::newRow("renamed program") << "usr/bin/marlowfin" << entry << usrShare << false;
        QTest::newRow("missing program") << QString() << entry << usrShare << false;
    }

    void systemInstall()
    {
        QFETCH(QString, program);
        QFETCH(QString, entry);
        QFETCH(QStringList, system);
        QFETCH(bool, isSystem);
        QTemporaryDir root;
        const QDir dir(root.path());
        if (!program.isEmpty()) touch(dir.filePath(program));
        if (!entry.isEmpty()) touch(dir.filePath(entry));
        // Taken by reference, so the relative names become absolute paths in the list that
        // InstallLocation gets.
        for (QString &folder : system) {
            QVERIFY(dir.mkpath(folder));
            folder = dir.filePath(folder);
        }
        // When the row creates no program a path is still needed, so the usual one is asked about
        // though no file is there.
        const QString file =
            dir.filePath(program.isEmpty() ? QStringLiteral("usr/bin/marlowfin-menubar") : program);
        QCOMPARE(InstallLocation(file, system).isSystem(), isSystem);
    }

    // The desktop's folders may be links (a merged /usr); what counts is where they lead.
    void linkedDataFolder()
    {
        QTemporaryDir root;
        const QDir dir(root.path());
        touch(dir.filePath(QStringLiteral("usr/bin/marlowfin-menubar")));
        touch(dir.filePath(QStringLiteral("usr/share/applications/marlowfin-menubar.desktop")));
        // Makes share a link to usr/share. By its spelling, share is not beside usr/bin, so a true
        // answer depends on following the link.
        QVERIFY(
            QFile::link(dir.filePath(QStringLiteral("usr/share")), dir.filePath(QStringLiteral("share"))));
        QVERIFY(InstallLocation(dir.filePath(QStringLiteral("usr/bin/marlowfin-menubar")),
                                {dir.filePath(QStringLiteral("share"))})
                    .isSystem());
    }
};

QTEST_GUILESS_MAIN(tst_InstallLocation)
#include "tst_InstallLocation.moc"

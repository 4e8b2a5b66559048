/*
 * Checks the text of a desktop entry and the files that writing it leaves on disk. The text cases
 * build an entry for a folder they never write to and look for whole lines in text(). The file
 * cases call ensure() on a temporary folder and read the entry and its icon back. ensure() answers
 * true when it wrote the entry and false both when the entry was already right and when writing
 * failed, so only the error string tells those two apart.
 */
#include "../support/TestPaths.h"
#include "platform/DesktopEntry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_DesktopEntry : public QObject {
    Q_OBJECT

private:
    // A file that cannot be opened reads as an empty string, the same as an empty file, so two
    // missing files compare equal.
    static QString read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void execLineStartsTheProgramWithTheUrl_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/marlowfin-menubar"
                               << "Exec=/usr/bin/marlowfin-menubar %u";
        QTest::newRow("space") << "/home/a b/marlowfin-menubar"
                               << "Exec=\"/home/a b/marlowfin-menubar\" %u";
        // The four backslashes are two in the entry itself. One shields the dollar sign inside the
        // double quotes, the other escapes that backslash, as the entry's string values need.
        QTest::newRow("dollar") << "/opt/x$y/m"
                                << "Exec=\"/opt/x\\\\$y/m\" %u";
        // A percent sign starts a field code such as %u, so a literal one has to be doubled.
        QTest::newRow("percent") << "/opt/100%/m"
                                 << "Exec=\"/opt/100%%/m\" %u";
        // A line break in the path must not end the Exec line.
        QTest::newRow("newline") << "/opt/a\nb/m"
                                 << "Exec=\"/opt/a\\nb/m\" %u";
        // The desktop entry format does not list a carriage return among the characters that need
        // quotes, unlike a space or a line feed. The path stays bare and only the \r escape is
        // expected.
        QTest::newRow("carriage return") << "/opt/a\rb/m"
                                         << "Exec=/opt/a\\rb/m %u";
    }

    void execLineStartsTheProgramWithTheUrl()
    {
        QFETCH(QString, executable);
        QFETCH(QString, exec);
        // Splitting into lines makes contains() match a whole line, so a longer or differently
        // ended Exec line does not pass.
        const QStringList lines = DesktopEntry(QStringLiteral("/nowhere"), executable).text().split(u'\n');
        QVERIFY2(lines.contains(exec), qPrintable(lines.join(u'\n')));
        QVERIFY(lines.contains(QStringLiteral("MimeType=x-scheme-handler/marlowfin-menubar;")));
        // The Settings action opens the settings window through the same program.
        const qsizetype action = lines.indexOf(QStringLiteral("[Desktop Action settings]"));
        QVERIFY(lines.contains(QStringLiteral("Actions=settings;")));
        // indexOf() gives -1 for a missing heading, and an action group cannot be the first line
        // either.
        QVERIFY(action > 0);
        // Chopping three characters drops " %u", so "Exec=/opt/m %u" would become "Exec=/opt/m
        // --settings". The search starts at the action's heading, which keeps the main Exec line
        // out of it.
        QVERIFY(lines.mid(action).contains(exec.chopped(3) + QStringLiteral(" --settings")));
    }

    // The package's entry is the one the app writes for itself, starting the installed program by name.
    void packagedEntryIsTheSame()
    {
        QCOMPARE(read(besideTest(DATA_DIR "/marlowfin-menubar.desktop")),
                 DesktopEntry(QStringLiteral("/nowhere"), QStringLiteral("marlowfin-menubar")).text());
    }

    void writtenOnceAndRefreshedWhenItPointsElsewhere()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("share/applications"));
        const DesktopEntry installed(folder, QStringLiteral("/usr/bin/marlowfin-menubar"));
        QVERIFY(installed.ensure());
        QCOMPARE(read(installed.path()), installed.text());
        // The same entry again finds its own text in place and reports nothing written.
        QVERIFY(!installed.ensure());

        const DesktopEntry build(folder, QStringLiteral("/work/build/marlowfin-menubar"));
        QVERIFY(build.ensure());
        QCOMPARE(read(build.path()), build.text());
    }

    // Launchers show the icon the entry names: it lies in the user's theme beside the entry, as the
    // package installs it.
    void theIconTheEntryNamesComesWithIt()
    {
        QTemporaryDir dir;
        const DesktopEntry entry(dir.filePath(QStringLiteral("share/applications")), QStringLiteral("/opt/m"));
        QVERIFY(entry.ensure());
        // The line break in front of the key makes it match at the start of a line only; the
        // second section cuts the value off at the end of that line.
        const QString named = entry.text().section(QStringLiteral("\nIcon="), 1).section(u'\n', 0, 0);
        QCOMPARE(entry.iconPath(), dir.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/") + named +
                                                QStringLiteral(".svg")));
        QCOMPARE(read(entry.iconPath()), read(besideTest(DATA_DIR "/marlowfin-menubar.svg")));
        // Without this the comparison above would also pass with both files missing.
        QVERIFY(!read(entry.iconPath()).isEmpty());

        // A damaged icon is put right on the next start, though the entry itself is unchanged.
        QFile icon(entry.iconPath());
        QVERIFY(icon.open(QIODevice::WriteOnly | QIODevice::Truncate));
        icon.close();
        QVERIFY(!entry.ensure());
        QCOMPARE(read(entry.iconPath()), read(besideTest(DATA_DIR "/marlowfin-menubar.svg")));
    }

    void unwritableFolderReportsAnError()
    {
        QTemporaryDir dir;
        // A plain file where the folder should be makes the write fail whatever rights the user
        // running the test has.
        QFile blocker(dir.filePath(QStringLiteral("applications")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!DesktopEntry(blocker.fileName(), QStringLiteral("/usr/bin/m")).ensure(&error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_DesktopEntry)
#include "tst_DesktopEntry.moc"

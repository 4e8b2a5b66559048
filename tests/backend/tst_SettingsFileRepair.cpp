/*
 * Feeds hand-made settings text to SettingsFileRepair and has QSettings read what comes out. The
 * check function works on bytes and returns the text to keep with the names of the dropped keys;
 * repair does the job on a file, reports Repaired or Clean, and by default leaves the original
 * beside it under a name ending in .damaged. The tests hold both to two sides: what QSettings
 * wrote itself passes byte for byte, and unsafe values go without taking their neighbours along.
 */
#include "backend/SettingsFileRepair.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// A value as QSettings writes it: lists nested `depth` deep around one integer.
QByteArray nestedLists(int depth)
{
    // The doubled backslashes put escape sequences into the text, not raw bytes, as an INI file
    // holds them. Each level adds 17 characters, so a depth of 60000 makes a value of just over a
    // million.
    return "@Variant(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(depth) +
           "\\0\\0\\0\\x2\\0\\0\\0\\x5)";
}

// Deep enough to overflow the stack of QSettings' reader.
const QByteArray kTooDeep = nestedLists(60000);

// Returns an empty path when the file cannot be opened or is written short. The file closes on
// return, so the caller can read it at once. The name is fixed: a second call on the same folder
// replaces the first file.
QString write(const QTemporaryDir &folder, const QByteArray &text)
{
    const QString path = folder.filePath(QStringLiteral("settings.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) return {};
    return path;
}

} // namespace

class tst_SettingsFileRepair : public QObject {
    Q_OBJECT

private slots:
    // Every kind of value the app saves passes untouched.
    void keepsWhatTheAppWrites()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("written.conf"));
        {
            // Lives in a block of its own because the destructor writes pending changes, and the
            // file is read back right after it.
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(QStringLiteral("lastUser"),
                              QVariantMap{{QStringLiteral("id"), QStringLiteral("u1")},
                                          {QStringLiteral("email"), QStringLiteral("ana@example.com")},
                                          {QStringLiteral("role"), QString()}});
            settings.setValue(QStringLiteral("roasBaselines"),
                              QVariantMap{{QStringLiteral("w1"), 3.21}, {QStringLiteral("w2"), -0.5}});
            settings.setValue(QStringLiteral("accountPicks:w1"),
                              QStringList{QStringLiteral("a1,a2"), QStringLiteral("meta")});
            settings.setValue(QStringLiteral("empty"), QStringList{});
            settings.setValue(QStringLiteral("orgLists:w1"),
                              QByteArray("{\"accounts\":[{\"id\":\"a\\\"1\"}]}"));
            settings.setValue(QStringLiteral("lastStatusLine"), QStringLiteral("$2.4k ($310/8) 3.21x ✓\n"));
            // A plain string that only looks like an encoded value. QSettings saves it with its
            // leading at sign doubled, and the check has to tell the two apart.
            settings.setValue(QStringLiteral("plain"), QStringLiteral("@Variant(\\0\\0\\0\\t)"));
            settings.setValue(QStringLiteral("chart/values"), true);
            settings.setValue(QStringLiteral("notificationCursor.u1"), qint64(1734000000000));
            settings.setValue(QStringLiteral("nested"),
                              QVariantList{QVariantList{1, QStringLiteral("x")}, 2});
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("@Variant("));

        const auto checked = SettingsFileRepair::check(text);
        QCOMPARE(checked.dropped, QStringList());
        QCOMPARE(checked.text, text);
    }

    void dropsUnsafeValues_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("dropped");

        QTest::newRow("lists nested past the stack")
            << "[General]\nkeep=1\nlastUser=" + kTooDeep + "\nafter=2\n"
            << QStringList{"lastUser"};
        QTest::newRow("a list claiming four billion items")
            << QByteArray("keep=1\nx=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff\\0\\0\\0\\x2)\n")
            << QStringList{"x"};
        QTest::newRow("a string longer than the file")
            << QByteArray("keep=1\nx=@Variant(\\0\\0\\0\\n\\x7f\\xff\\xff\\xfe\\0a)\n") << QStringList{"x"};
        QTest::newRow("a type the app never writes")
            << QByteArray("keep=1\nx=@Variant(\\0\\0\\0\\x45\\0\\0\\0\\x1)\n") << QStringList{"x"};
        // Here mid(1) cuts off the leading at sign so that the escape can stand in for it: \x40
        // and, in the next row, \100 both mean character 64. Searching the raw text for the sign
        // would miss them.
        QTest::newRow("an at sign behind a hex escape") << "keep=1\nx=\\x40" + kTooDeep.mid(1) + "\n"
                                                        << QStringList{"x"};
        QTest::newRow("an at sign behind an octal escape") << "keep=1\nx=\\100" + kTooDeep.mid(1) + "\n"
                                                           << QStringList{"x"};
        // Only the second item is unsafe, yet the whole key is dropped, not just that item.
        QTest::newRow("one unsafe item of a list") << "keep=1\nx=a, \"" + kTooDeep + "\"\n"
                                                   << QStringList{"x"};
        QTest::newRow("a date holding nested lists")
            << "keep=1\nx=@DateTime(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\0\\x1").repeated(60000) + ")\n"
            << QStringList{"x"};
        // The dropped name is the bare key, without its section: lastUser, not w1/lastUser.
        QTest::newRow("in a section, after a comment, with a line feed and return")
            << "keep=1\r\n[w1]\r\n; saved by hand\r\nlastUser=" + kTooDeep + "\r\nother=3\r\n"
            << QStringList{"lastUser"};
        // The last line has no line feed, so the end of the text has to end a value too. Names
        // come in file order, a before b.
        QTest::newRow("after a byte order mark, two of them")
            << "\xef\xbb\xbfkeep=1\na=" + kTooDeep + "\nb=" + kTooDeep << QStringList{"a", "b"};
        QTest::newRow("truncated") << QByteArray("keep=1\nx=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x2")
                                   << QStringList{"x"};
    }

    // What cannot be read safely is left out, and the rest reads as before.
    void dropsUnsafeValues()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, dropped);

        const auto checked = SettingsFileRepair::check(text);
        QCOMPARE(checked.dropped, dropped);

        QTemporaryDir folder;
        QSettings settings(write(folder, checked.text), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("keep")).toInt(), 1);
        // QSettings would list a surviving key as w1/lastUser where `dropped` holds lastUser, so
        // only the part after the last slash is compared.
        for (const QString &key : settings.allKeys())
            QVERIFY2(!dropped.contains(key.section(u'/', -1)), qPrintable(key));
        // Looks at the far side of the cut: dropping a value has to stop at its line end, or the
        // line after it would be lost.
        if (text.contains("after=2")) QCOMPARE(settings.value(QStringLiteral("after")).toInt(), 2);
        if (text.contains("other=3")) QCOMPARE(settings.value(QStringLiteral("w1/other")).toInt(), 3);
        // Checking again finds nothing more.
        QCOMPARE(SettingsFileRepair::check(checked.text).dropped, QStringList());
    }

    void repairKeepsTheFileAsItWasAside()
    {
        QTemporaryDir folder;
        const QByteArray text = "[General]\nperiod=last_7\nlastUser=" + kTooDeep + "\n";
        const QString path = write(folder, text);

        QCOMPARE(SettingsFileRepair::repair(path), SettingsFileRepair::Outcome::Repaired);
        QFile aside(path + QStringLiteral(".damaged"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), text);
        // The copy still holds everything the settings held, so neither the group nor others may
        // read it. The mask leaves just those two bits, and an empty set means both are off.
        QCOMPARE(aside.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("period")).toString(),
                 QStringLiteral("last_7"));
        QCOMPARE(SettingsFileRepair::repair(path), SettingsFileRepair::Outcome::Clean);

        // A copy that is thrown away anyway keeps nothing beside it.
        const QString copy = folder.filePath(QStringLiteral("copy.conf"));
        QVERIFY(QFile::copy(aside.fileName(), copy));
        // The input is the damaged original kept by the first repair, so there is something to
        // drop again; passing false turns off the copy.
        QCOMPARE(SettingsFileRepair::repair(copy, false), SettingsFileRepair::Outcome::Repaired);
        QVERIFY(!QFile::exists(copy + QStringLiteral(".damaged")));
    }

    // Without room for the copy the file is still repaired: left as it is, it would stop every launch.
    void repairsWhereTheCopyCannotGo()
    {
        QTemporaryDir folder;
        const QString path = write(folder, "period=last_7\nlastUser=" + kTooDeep + "\n");
        // A folder with something in it takes the name meant for the copy, so no file can be
        // opened there or renamed over it, and it cannot be removed as an empty folder could.
        QVERIFY(QDir().mkpath(path + QStringLiteral(".damaged/in-the-way")));

        QCOMPARE(SettingsFileRepair::repair(path), SettingsFileRepair::Outcome::Repaired);
        // Reads the file back from disk, since the outcome alone does not show that the unsafe
        // value has left it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(SettingsFileRepair::check(file.readAll()).dropped, QStringList());
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("period")).toString(),
                 QStringLiteral("last_7"));
    }
};

QTEST_GUILESS_MAIN(tst_SettingsFileRepair)
#include "tst_SettingsFileRepair.moc"

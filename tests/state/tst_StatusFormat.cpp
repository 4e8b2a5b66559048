/*
 * Pins down how a status report becomes the text that panels and terminals read, and how reports
 * and their tags pass between programs. Two shared reports, one healthy and one failing, feed the
 * tables; each slot ending in _data fills the rows that the slot of the same name fetches one at a
 * time. A format is reached by parsing its name, so an expected text checks the lookup and the
 * rendering together. The JSON rows take the tag from the report itself, and the last test checks
 * the tag on its own.
 */
#include "state/StatusFormat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

namespace {

const StatusReport shown{QStringLiteral("$2.4k ($310/8) 3.21x"),
                         QStringLiteral("R&D <Labs>\nLast 7 days\nUpdated 9:05 AM"), QStringLiteral("ok"),
                         QString()};
// The order is line, tooltip, state, error; showIcon keeps its default, which the json row expects
// to be true. reportLines spells the same values out as JSON, so a change here has to be made
// there too.
const StatusReport failing{QStringLiteral("$2.4k"), QStringLiteral("Acme"), QStringLiteral("error"),
                           QStringLiteral("Couldn't reach the service")};

// No controls (line breaks only where `breaks` allows) and no bidirectional overrides.
bool inert(const QString &text, bool breaks = false)
{
    // Looking at single UTF-16 units is enough: the refused ranges lie below the surrogates, so
    // half of an emoji matches none of them.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Must come before the range test, which refuses a line feed like the other controls.
        if (u == u'\n' && breaks) continue;
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || (u >= 0x202a && u <= 0x202e) ||
            (u >= 0x2066 && u <= 0x2069) || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

} // namespace

class tst_StatusFormat : public QObject {
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<StatusReport>("report");
        QTest::addColumn<QString>("text");

        QTest::newRow("plain") << "plain" << shown << "$2.4k ($310/8) 3.21x";
        QTest::newRow("plain keeps to one line") << "plain" << StatusReport{"a\nb", {}, "ok", {}} << "a b";
        // The keys stand in alphabetical order because QJsonObject sorts them, not in the order of
        // the struct's fields.
        const QString failingJson =
            R"({"error":"Couldn't reach the service","line":"$2.4k","showIcon":true,"state":"error","tag":"%1","tooltip":"Acme"})";
        QTest::newRow("json") << "json" << failing << failingJson.arg(failing.tag());
        const StatusReport iconOff{"$2.4k", {}, "ok", {}, false};
        QTest::newRow("json, icon off")
            << "json" << iconOff
            << QString(R"({"error":"","line":"$2.4k","showIcon":false,"state":"ok","tag":"%1","tooltip":""})")
                   .arg(iconOff.tag());
        // waybar and genmon render Pango markup: names from the service stay text.
        QTest::newRow("waybar")
            << "waybar" << shown
            << R"({"alt":"ok","class":"ok","text":"$2.4k ($310/8) 3.21x","tooltip":"R&amp;D &lt;Labs&gt;\nLast 7 days\nUpdated 9:05 AM"})";
        // The error becomes a further tooltip line. The break is the two characters \n inside the
        // JSON string, so the output is still a single line.
        QTest::newRow("waybar with an error")
            << "waybar" << failing
            << R"({"alt":"error","class":"error","text":"$2.4k","tooltip":"Acme\nCouldn't reach the service"})";
        QTest::newRow("genmon") << "genmon" << shown
                                << "<txt>$2.4k ($310/8) 3.21x</txt><tool>R&amp;D &lt;Labs&gt; · Last 7 days "
                                   "· Updated 9:05 AM</tool>"
                                   "<txtclick>marlowfin-menubar --toggle</txtclick>";
        QTest::newRow("genmon signed out")
            << "genmon" << StatusReport{"Marlowfin", "Not signed in", "signed-out", {}}
            << "<txt>Marlowfin</txt><tool>Not signed in</tool><txtclick>marlowfin-menubar "
               "--toggle</txtclick>";
    }

    void text()
    {
        QFETCH(QString, format);
        QFETCH(StatusReport, report);
        QFETCH(QString, text);
        const auto parsed = StatusFormat::parse(format);
        QVERIFY(parsed);
        QCOMPARE(parsed->text(report), text);
        QVERIFY(!parsed->text(report).contains(QLatin1Char('\n')));
    }

    // The service's texts reach terminals and bars: whatever they hold, every format gives one line
    // without controls, and JSON values that decode to none (a tooltip keeps its line breaks).
    void hostileTextStaysInert_data()
    {
        QTest::addColumn<QString>("format");
        for (const QString &name : StatusFormat::names())
            QTest::newRow(qPrintable(name)) << name;
    }

    void hostileTextStaysInert()
    {
        QFETCH(QString, format);
        const StatusReport hostile{
            QStringLiteral("\x1b]0;owned\x07$2.4k\r\x1b[2K\u009b31m\u202egnp.exe\u2028x\tz\x7f"),
            QStringLiteral("Acme\x1b[8m\nLast 7 days\u2066\u0085"), QStringLiteral("ok\x1b[0m"),
            QStringLiteral("e\x00rr\u202d")};
        const QString text = StatusFormat::parse(format)->text(hostile);
        QVERIFY2(inert(text), qPrintable(text));
        // Controls that separate words become a space, the rest vanish: the carriage return,
        // U+2028 and the tab leave a space, while ESC, BEL, U+009B, U+202E and DEL leave nothing.
        // What followed ESC, such as [2K, stays as ordinary characters.
        if (format == QLatin1String("plain"))
            QCOMPARE(text, QStringLiteral("]0;owned$2.4k [2K31mgnp.exe x z"));
        // An escaped control passes the check on the raw text and comes back on decoding, so the
        // decoded values are checked as well. Output that is not a JSON object gives an empty one
        // here, and the loop does not run.
        const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            QVERIFY2(inert(it.value().toString(),
                           it.key() == QLatin1String("tooltip") || it.key() == QLatin1String("error")),
                     qPrintable(it.key()));
    }

    void unknownNames()
    {
        for (const QString &name : {QString(), QStringLiteral("JSON"), QStringLiteral("i3blocks")})
            QVERIFY2(!StatusFormat::parse(name), qPrintable(name));
    }

    // What instances send to watchers reads back; anything else is refused.
    void reportLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("valid");
        QTest::newRow("sent") << failing.toJson() << true;
        QTest::newRow("not json") << QByteArray("$2.4k\n") << false;
        QTest::newRow("array") << QByteArray("[]") << false;
        // Lacks the tooltip. Of the fields a report needs, none is filled in with a default; only
        // showIcon may be absent, as a later row shows.
        QTest::newRow("field missing") << QByteArray(R"({"line":"x","state":"ok","error":""})") << false;
        QTest::newRow("field of another type")
            << QByteArray(R"({"line":1,"tooltip":"","state":"ok","error":""})") << false;
        // From an app started before "showIcon" was sent: the icon shows, as it did then.
        QTest::newRow("without showIcon")
            << QByteArray("{\"line\":\"$2.4k\",\"tooltip\":\"Acme\",\"state\":\"error\","
                          "\"error\":\"Couldn't reach the service\"}")
            << true;
        QTest::newRow("showIcon of another type")
            << QByteArray(R"({"line":"$2.4k","tooltip":"Acme","state":"error","error":"","showIcon":"no"})")
            << false;
    }

    void reportLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, valid);
        const auto report = StatusReport::fromJson(line);
        QCOMPARE(bool(report), valid);
        if (valid) QCOMPARE(*report, failing);
    }

    // A panel asks for the status after the one it shows by its tag: every field it shows moves the tag,
    // the icon's included, and the same status keeps it.
    void tagsTellStatusesApart()
    {
        QCOMPARE(StatusReport(failing).tag(), failing.tag());
        QCOMPARE(failing.tag().size(), 16);
        QSet<QString> tags{failing.tag()};
        // The plus turns each lambda into a plain function pointer. Without it the five would have
        // five different types, and the braces could not form one list.
        for (auto change :
             {+[](StatusReport &r) { r.line += QStringLiteral("!"); },
              +[](StatusReport &r) { r.tooltip += QStringLiteral("!"); },
              +[](StatusReport &r) { r.state = QStringLiteral("ok"); },
              +[](StatusReport &r) { r.error.clear(); }, +[](StatusReport &r) { r.showIcon = false; }}) {
            // Starts from a new copy each time, so exactly one field differs from the original.
            StatusReport changed = failing;
            change(changed);
            tags.insert(changed.tag());
        }
        // One tag for the original and five for the changes. A change that left the tag alone, or
        // two changes that met in one tag, would make the set smaller.
        QCOMPARE(tags.size(), 6);
    }
};

QTEST_APPLESS_MAIN(tst_StatusFormat)
#include "tst_StatusFormat.moc"

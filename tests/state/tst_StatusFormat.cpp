#include "state/StatusFormat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

const StatusReport shown{QStringLiteral("$2.4k ($310/8) 3.21x"),
                         QStringLiteral("R&D <Labs>\nLast 7 days\nUpdated 9:05 AM"), QStringLiteral("ok"),
                         QString()};
const StatusReport failing{QStringLiteral("$2.4k"), QStringLiteral("Acme"), QStringLiteral("error"),
                           QStringLiteral("Couldn't reach the service")};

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
        QTest::newRow("json")
            << "json" << failing
            << R"({"error":"Couldn't reach the service","line":"$2.4k","state":"error","tooltip":"Acme"})";
        // waybar and genmon render Pango markup: names from the service stay text.
        QTest::newRow("waybar")
            << "waybar" << shown
            << R"({"alt":"ok","class":"ok","text":"$2.4k ($310/8) 3.21x","tooltip":"R&amp;D &lt;Labs&gt;\nLast 7 days\nUpdated 9:05 AM"})";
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
        QTest::newRow("field missing") << QByteArray(R"({"line":"x","state":"ok","error":""})") << false;
        QTest::newRow("field of another type")
            << QByteArray(R"({"line":1,"tooltip":"","state":"ok","error":""})") << false;
    }

    void reportLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, valid);
        const auto report = StatusReport::fromJson(line);
        QCOMPARE(bool(report), valid);
        if (valid) QCOMPARE(*report, failing);
    }
};

QTEST_APPLESS_MAIN(tst_StatusFormat)
#include "tst_StatusFormat.moc"

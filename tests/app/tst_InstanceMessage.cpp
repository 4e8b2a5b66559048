/*
 * Checks the one-line message that one launch hands to another: a JSON array of links, or a JSON
 * object naming a command. Each row of the first table gives raw bytes to InstanceMessage::parse;
 * what is accepted is then encoded and parsed again, so reading and writing are held to the same
 * format. The second table goes the other way, from a command name through
 * InstanceMessage::command to the exact bytes.
 */
#include "app/InstanceMessage.h"

#include <QTest>

using Kind = InstanceMessage::Kind;

class tst_InstanceMessage : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QList<QUrl>>("urls");

        const QUrl signIn(QStringLiteral("marlowfin-menubar://auth?code=a&state=s%20t"));
        const QUrl other(QStringLiteral("marlowfin-menubar://auth?code=b"));
        // An empty array is a complete message and means Show, unlike an empty line, which is
        // rejected below.
        QTest::newRow("no links") << QByteArray("[]\n") << true << Kind::Show << QList<QUrl>{};
        QTest::newRow("links in order") << QByteArray("[\"marlowfin-menubar://auth?code=a&state=s%20t\","
                                                      "\"marlowfin-menubar://auth?code=b\"]\n")
                                        << true << Kind::Urls << QList<QUrl>{signIn, other};
        QTest::newRow("without newline") << QByteArray("[\"marlowfin-menubar://auth?code=b\"]") << true
                                         << Kind::Urls << QList<QUrl>{other};
        // Entries are judged one by one: the number, the null and the two texts that give no
        // usable link are skipped, and the one good link keeps the message valid.
        QTest::newRow("bad entries dropped")
            << QByteArray("[3, \"::not a url\", \"no/scheme\", null, \"marlowfin-menubar://auth?code=b\"]\n")
            << true << Kind::Urls << QList<QUrl>{other};
        // Read as sent, a second '#' stays one; passed on, it would read back as "%23".
        QTest::newRow("link in its sent form") << QByteArray("[\"marlowfin-menubar://auth?code=b#x#y\"]\n") << true
                                               << Kind::Urls
                                               << QList<QUrl>{QUrl::fromEncoded("marlowfin-menubar://auth?code=b#x%23y")};
        QTest::newRow("toggle") << QByteArray("{\"command\":\"toggle\"}\n") << true << Kind::Toggle << QList<QUrl>{};
        QTest::newRow("refresh") << QByteArray("{\"command\":\"refresh\"}") << true << Kind::Refresh
                                 << QList<QUrl>{};
        QTest::newRow("settings") << QByteArray("{\"command\":\"settings\"}\n") << true << Kind::Settings
                                  << QList<QUrl>{};
        QTest::newRow("watch") << QByteArray("{\"command\":\"watch\"}\n") << true << Kind::Watch << QList<QUrl>{};

        // Rejected lines still need a value in each column, but parse() returns before it compares
        // kind and urls.
        const auto malformed = [](const char *name, const QByteArray &line) {
            QTest::newRow(name) << line << false << Kind::Show << QList<QUrl>{};
        };
        malformed("empty", "");
        malformed("newline only", "\n");
        malformed("not JSON", "hello\n");
        malformed("cut short", "[\"marlowfin-menubar://auth?code=b\"");
        malformed("two values", "[] []\n");
        malformed("a string", "\"marlowfin-menubar://auth?code=b\"\n");
        malformed("a number", "3\n");
        malformed("an object without command", "{\"url\":\"x\"}\n");
        malformed("an unknown command", "{\"command\":\"billing\"}\n");
        // Command names match by exact case.
        malformed("a command in another case", "{\"command\":\"Toggle\"}\n");
        malformed("a command that is not text", "{\"command\":[\"toggle\"]}\n");
        // An array whose entries are all dropped is an error; it must not fall back to Show as
        // "[]" does.
        malformed("no valid link", "[\"::not a url\", 3]\n");
        // The code alone fills maxSize bytes, so the brackets and the link's start push the line
        // over the limit. The JSON is otherwise well formed, which leaves the length as the reason
        // to reject it.
        malformed("oversized", "[\"marlowfin-menubar://auth?code=" +
                                   QByteArray(InstanceMessage::maxSize, 'a') + "\"]\n");
    }

    void parse()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, valid);
        QFETCH(Kind, kind);
        QFETCH(QList<QUrl>, urls);

        const std::optional<InstanceMessage> message = InstanceMessage::parse(line);
        QCOMPARE(message.has_value(), valid);
        // A rejected row is done here; reading through an empty optional would be undefined
        // behaviour.
        if (!message) return;
        QCOMPARE(message->kind, kind);
        QCOMPARE(message->urls, urls);
        // What one launch sends, the other reads back unchanged.
        QCOMPARE(InstanceMessage::parse(message->encode()), message);
        // The newline ends a message, so encode() adds it even for a row read without one, and
        // none may appear earlier in the text.
        QVERIFY(message->encode().endsWith('\n'));
        QCOMPARE(message->encode().count('\n'), 1);
    }

    void commandsByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::newRow("toggle") << "toggle" << true;
        QTest::newRow("refresh") << "refresh" << true;
        QTest::newRow("settings") << "settings" << true;
        QTest::newRow("watch") << "watch" << true;
        QTest::newRow("unknown") << "billing" << false;
        QTest::newRow("empty") << "" << false;
    }

    void commandsByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        const std::optional<InstanceMessage> message = InstanceMessage::command(name);
        QCOMPARE(message.has_value(), known);
        // An unknown name yields no message to encode. For "toggle" the bytes are
        // {"command":"toggle"} and a newline, with no spaces in between.
        if (known)
            QCOMPARE(message->encode(), QStringLiteral("{\"command\":\"%1\"}\n").arg(name).toUtf8());
    }
};

QTEST_GUILESS_MAIN(tst_InstanceMessage)
#include "tst_InstanceMessage.moc"

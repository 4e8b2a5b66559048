/*
 * Checks how the arguments of the line and card calls are built as JSON objects, and how an HTTP
 * status and body become an error message. The tests come in pairs: a _data slot fills a table,
 * and Qt Test runs the slot of the same name once for each row, where QFETCH reads the columns
 * back by name. Argument objects are compared whole, as compact JSON text, so a member too many
 * fails a row just as a missing or wrong one does.
 */
#include "backend/API.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// QJsonObject keeps its keys sorted, so the text does not depend on the order of insertion.
// Expected strings must therefore list members alphabetically, such as "include" before
// "timeframe", and contain no spaces.
QByteArray text(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A null pointer gives no value, while "" gives a value that is an empty string. The rows need
// both, because the two can lead to different arguments.
std::optional<QString> maybe(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

} // namespace

// The argument forms and error messages of the service's operations, which need no network.
class tst_APIArgs : public QObject {
    Q_OBJECT

private slots:
    void lineArgs_data()
    {
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<QString>("accounts");
        QTest::addColumn<std::optional<QString>>("template_");
        QTest::addColumn<std::optional<QString>>("cards");
        QTest::addColumn<QByteArray>("expected");

        // The cards are given but empty, and still no "cards" member is expected; empty accounts
        // are left out likewise.
        QTest::newRow("only the period")
            << "last_7"
            << "" << maybe(nullptr) << maybe("") << QByteArray(R"({"include":"table","timeframe":"last_7"})");
        QTest::newRow("everything") << "today"
                                    << "a1,a2" << maybe("t1") << maybe("spend,roas")
                                    << QByteArray(
                                           R"({"accounts":"a1,a2","cards":"spend,roas","include":"table",)"
                                           R"("template":"t1","timeframe":"today"})");
        // Unlike empty cards, an empty template has to reach the service as "template":"". Only an
        // absent one is left out.
        QTest::newRow("an empty template id is sent")
            << "today"
            << "" << maybe("") << maybe(nullptr)
            << QByteArray(R"({"include":"table","template":"","timeframe":"today"})");
        // The period is taken apart at the colons: "custom" stays as the timeframe, and the two
        // dates become "from" and "to".
        QTest::newRow("custom range")
            << "custom:2024-01-01:2024-01-31"
            << "" << maybe(nullptr) << maybe(nullptr)
            << QByteArray(
                   R"({"from":"2024-01-01","include":"table","timeframe":"custom","to":"2024-01-31"})");
    }

    void lineArgs()
    {
        QFETCH(QString, timeframe);
        QFETCH(QString, accounts);
        QFETCH(std::optional<QString>, template_);
        QFETCH(std::optional<QString>, cards);
        QFETCH(QByteArray, expected);
        QCOMPARE(text(API::lineArgs(timeframe, accounts, template_, cards)), expected);
    }

    void cardArgs_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("accounts");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("preset") << "last_30"
                                << "" << QByteArray(R"({"preset":"last_30"})");
        QTest::newRow("with accounts") << "today"
                                       << "a1" << QByteArray(R"({"accounts":"a1","preset":"today"})");
        QTest::newRow("custom") << "custom:2024-02-01:2024-02-10"
                                << ""
                                << QByteArray(R"({"from":"2024-02-01","preset":"custom","to":"2024-02-10"})");
        // Cut at each colon, this gives "custom", "", the first date, "", the second date and "".
        // Without the empty pieces three remain, the same as in the plain custom row.
        QTest::newRow("empty pieces are dropped")
            << "custom::2024-02-01::2024-02-10:"
            << "" << QByteArray(R"({"from":"2024-02-01","preset":"custom","to":"2024-02-10"})");
        // Two pieces are too few for a range, so the string goes out unchanged as the preset, with
        // no "from" or "to".
        QTest::newRow("custom with one day is passed whole")
            << "custom:2024-02-01"
            << "" << QByteArray(R"({"preset":"custom:2024-02-01"})");
        QTest::newRow("custom with too many pieces is passed whole")
            << "custom:a:b:c"
            << "" << QByteArray(R"({"preset":"custom:a:b:c"})");
        // Three pieces are not enough by themselves: the first has to be "custom" for the dates to
        // be split off.
        QTest::newRow("only the first piece decides")
            << "range:2024-02-01:2024-02-10"
            << "" << QByteArray(R"({"preset":"range:2024-02-01:2024-02-10"})");
    }

    void cardArgs()
    {
        QFETCH(QString, period);
        QFETCH(QString, accounts);
        QFETCH(QByteArray, expected);
        QCOMPARE(text(API::cardArgs(period, accounts)), expected);
    }

    void errorFor_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");

        QTest::newRow("error member")
            << 401 << QByteArray(R"({"error":"Session expired"})") << "Session expired";
        QTest::newRow("message wins over error")
            << 403 << QByteArray(R"({"message":"No access","error":"forbidden"})") << "No access";
        // The presence of "message" decides, not its type. Once it is there, "error" is not
        // consulted, and a value that is no string leads to the general text with the status.
        QTest::newRow("a non-string message does not fall back to error")
            << 400 << QByteArray(R"({"message":12,"error":"bad"})") << "Request failed (400)";
        QTest::newRow("a null message does not fall back either")
            << 400 << QByteArray(R"({"message":null,"error":"bad"})") << "Request failed (400)";
        QTest::newRow("non-string error")
            << 422 << QByteArray(R"({"error":{"code":1}})") << "Request failed (422)";
        // The body needs the explicit QByteArray: Qt Test stores a bare literal as a QString,
        // which would not match the column's type.
        QTest::newRow("HTML") << 500 << QByteArray("<html><body>Oops</body></html>")
                              << "Request failed (500)";
        QTest::newRow("empty") << 502 << QByteArray() << "Request failed (502)";
        // This is valid JSON, but "message" is an element of an array here and not a member of an
        // object.
        QTest::newRow("array") << 400 << QByteArray(R"(["message"])") << "Request failed (400)";
        QTest::newRow("neither member") << 404 << QByteArray(R"({"detail":"x"})") << "Request failed (404)";
    }

    void errorFor()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const APIError error = API::errorFor(status, body);
        QCOMPARE(error.message, message);
        QCOMPARE(error.status, status);
        QCOMPARE(error.description(), message);
    }
};

QTEST_GUILESS_MAIN(tst_APIArgs)
#include "tst_APIArgs.moc"

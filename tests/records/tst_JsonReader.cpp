/*
 * Checks how JSON text becomes typed C++ values and how a failure is reported. Text goes through
 * JsonReader::parse() to a QJsonValue, which read() or field() then decodes as the requested type;
 * both stages signal trouble by throwing DecodeError. The cases compare the decoded value on
 * success and the error's path and problem on failure, where the path grows from the name given at
 * the root through keys and array indices.
 */
#include "records/JsonReader.h"

#include <QTest>

class tst_JsonReader : public QObject {
    Q_OBJECT

private slots:
    void integers_data();
    void integers();
    void int64IsExactBeyondDoublePrecision_data();
    void int64IsExactBeyondDoublePrecision();
    void nullAndMissing();
    void pathsNameArrayIndicesAndMapKeys();
    void parse_data();
    void parse();
};

void tst_JsonReader::integers_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error"); // empty when it reads as an int
    QTest::addColumn<int>("expected");

    QTest::newRow("integer") << QByteArray("12") << QString() << 12;
    QTest::newRow("negative") << QByteArray("-7") << QString() << -7;
    // Integers are judged by value, not spelling: 3.0 reads as 3 and 1e3 as 1000, while 12.5 and
    // 1.0000001 are refused.
    QTest::newRow("integral with a fraction part") << QByteArray("3.0") << QString() << 3;
    QTest::newRow("exponent") << QByteArray("1e3") << QString() << 1000;
    QTest::newRow("fraction") << QByteArray("12.5") << QString("x: expected an integer") << 0;
    QTest::newRow("tiny fraction") << QByteArray("1.0000001") << QString("x: expected an integer") << 0;
    QTest::newRow("string") << QByteArray("\"12\"") << QString("x: expected an integer") << 0;
    QTest::newRow("bool") << QByteArray("true") << QString("x: expected an integer") << 0;
    // One above the largest int, 2147483647, and the next row is one below the smallest. Both are
    // whole numbers, so the complaint is about range and not about type.
    QTest::newRow("above int") << QByteArray("2147483648") << QString("x: is out of range") << 0;
    QTest::newRow("below int") << QByteArray("-2147483649") << QString("x: is out of range") << 0;
    QTest::newRow("int max") << QByteArray("2147483647") << QString() << 2147483647;
    QTest::newRow("huge") << QByteArray("1e300") << QString("x: is out of range") << 0;
}

void tst_JsonReader::integers()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QFETCH(int, expected);
    const QJsonValue value = JsonReader::parse(json);
    try {
        const int actual = JsonReader::read<int>(value, QStringLiteral("x"));
        // Reached only when nothing was thrown. A row that expects an error fails here and prints
        // the number that was decoded instead.
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("decoded %1").arg(actual)));
        QCOMPARE(actual, expected);
    } catch (const DecodeError &e) {
        QCOMPARE(e.description(), error);
    }
}

void tst_JsonReader::int64IsExactBeyondDoublePrecision_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("expected");

    // The first whole number a double cannot hold: going through a double would give
    // 9007199254740992, one too low.
    QTest::newRow("2^53 + 1") << QByteArray("9007199254740993") << Q_INT64_C(9007199254740993);
    QTest::newRow("max") << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max();
    QTest::newRow("min") << QByteArray("-9223372036854775808") << std::numeric_limits<qint64>::min();
    QTest::newRow("milliseconds") << QByteArray("1718000000123") << Q_INT64_C(1718000000123);
}

void tst_JsonReader::int64IsExactBeyondDoublePrecision()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, expected);
    QCOMPARE(JsonReader::read<qint64>(JsonReader::parse(json), {}), expected);
}

void tst_JsonReader::nullAndMissing()
{
    const JsonReader r(JsonReader::parse(R"({"a": null, "n": 2})"), QStringLiteral("root"));
    QCOMPARE(r.field<std::optional<QString>>("a"), std::nullopt);
    // An absent key and an explicit null both come out as nullopt for an optional type, so callers
    // cannot tell them apart this way.
    QCOMPARE(r.field<std::optional<QString>>("b"), std::nullopt);
    QCOMPARE(r.field<std::optional<double>>("n"), 2.0);
    QCOMPARE(r.fieldOr<QList<QString>>("b", {QStringLiteral("x")}), QList<QString>{QStringLiteral("x")});

    // A required field that is null is there but of the wrong type.
    try {
        r.field<QString>("a");
        // QFAIL returns from the test function, so reaching it means that the expected exception
        // never came.
        QFAIL("null read as a string");
    } catch (const DecodeError &e) {
        QCOMPARE(e.description(), QStringLiteral("root.a: expected a string"));
    }
    try {
        r.field<double>("b");
        QFAIL("missing field read");
    } catch (const DecodeError &e) {
        // Path and problem are stored apart, and description() joins them with a colon, as in
        // "root.a: expected a string" above.
        QCOMPARE(e.path, QStringLiteral("root.b"));
        QCOMPARE(e.problem, QStringLiteral("is missing"));
    }
}

void tst_JsonReader::pathsNameArrayIndicesAndMapKeys()
{
    // Only "bad" holds a fault: its second list is [2, "x"], and the string is that list's second
    // element, hence m.bad[1][1]. The valid "ok" entry must not appear in the path.
    const QJsonValue value = JsonReader::parse(R"({"m": {"ok": [[1], [2, 3]], "bad": [[1], [2, "x"]]}})");
    try {
        JsonReader(value, {}).field<QMap<QString, QList<QList<double>>>>("m");
        QFAIL("decoded a string as a number");
    } catch (const DecodeError &e) {
        QCOMPARE(e.description(), QStringLiteral("m.bad[1][1]: expected a number"));
    }
    try {
        JsonReader::read<QList<bool>>(JsonReader::parse("[true, 1]"), {});
        QFAIL("decoded 1 as a bool");
    } catch (const DecodeError &e) {
        // With an empty root path the index stands alone, with no leading dot or name.
        QCOMPARE(e.description(), QStringLiteral("[1]: expected true or false"));
    }
}

void tst_JsonReader::parse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    QTest::newRow("object") << QByteArray(R"({"a": 1})") << QString();
    QTest::newRow("null at the top") << QByteArray("null") << QString();
    QTest::newRow("number at the top") << QByteArray(" 3 ") << QString();
    QTest::newRow("truncated") << QByteArray(R"({"a": [1, 2)") << QString("invalid JSON: ");
    QTest::newRow("empty") << QByteArray() << QString("invalid JSON: ");
    // Put between brackets this text would be a valid array of two numbers, and the next row would
    // begin with a complete array. Neither is a single JSON value, so both must fail as they
    // stand.
    QTest::newRow("two values") << QByteArray("1, 2") << QString("invalid JSON: ");
    QTest::newRow("closing early") << QByteArray("1], [2") << QString("invalid JSON: ");
}

void tst_JsonReader::parse()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    try {
        JsonReader::parse(json);
        QVERIFY2(error.isEmpty(), "malformed JSON parsed");
    } catch (const DecodeError &e) {
        QVERIFY2(!error.isEmpty(), qPrintable(e.description()));
        QVERIFY(e.path.isEmpty());
        // Only the prefix is fixed. The size check below then demands some detail after it, so a
        // bare "invalid JSON: " does not pass.
        QVERIFY2(e.problem.startsWith(error), qPrintable(e.problem));
        QVERIFY(e.problem.size() > error.size());
    }
}

QTEST_GUILESS_MAIN(tst_JsonReader)
#include "tst_JsonReader.moc"

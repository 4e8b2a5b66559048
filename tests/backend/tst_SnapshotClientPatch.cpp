/*
 * Checks SnapshotPatch::apply() on its own, without a client or a sandbox. The first table pairs a
 * document and a list of operations with the expected result, written as JSON text that json() and
 * text() convert in either direction. A second table probes the limits on path length, number of
 * operations and growth, and looks only at whether the patch is accepted. Between them, one test
 * makes sure that patching leaves other copies of the document alone.
 */
#include "backend/SnapshotPatch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Any JSON text, fragments included, as the test rows are easier to read that way.
QJsonValue json(const QByteArray &text)
{
    // A QJsonDocument holds an array or an object, so a bare value such as 5 is wrapped as [5] and
    // taken out again.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + text + ']');
    // The size check also catches empty text and two values in one row. A bad row stops the
    // program, as it is a mistake in the test and not a result.
    if (!wrapped.isArray() || wrapped.array().size() != 1)
        qFatal("bad JSON in test row: %s", text.constData());
    return wrapped.array().at(0);
}

// The reverse of json(). Compact output with sorted keys makes equal values equal text. An
// undefined value becomes null when put into the array, so a document that was left with nothing
// reads as "null".
QByteArray text(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

class tst_SnapshotClientPatch : public QObject {
    Q_OBJECT

private slots:
    void applyPatch_data()
    {
        // In an operation, "p" is the path of keys and indexes, "v" the value to set at its end,
        // and "d":1 a request to delete there.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QByteArray>("operations");
        QTest::addColumn<QByteArray>("expected"); // empty: the patch is refused

        QTest::newRow("set into an empty array pads and creates the object")
            << QByteArray(R"({"tiles":[]})") << QByteArray(R"([{"p":["tiles",0,"value"],"v":"$5"}])")
            << QByteArray(R"({"tiles":[{"value":"$5"}]})");
        // The array has length 1, so writing index 3 first fills indexes 1 and 2 with null.
        QTest::newRow("index past the end pads with null")
            << QByteArray(R"({"a":[1]})") << QByteArray(R"([{"p":["a",3],"v":4}])")
            << QByteArray(R"({"a":[1,null,null,4]})");
        QTest::newRow("set replaces an array element")
            << QByteArray(R"({"a":[1,2,3]})") << QByteArray(R"([{"p":["a",1],"v":{"x":true}}])")
            << QByteArray(R"({"a":[1,{"x":true},3]})");
        // Only object keys can be deleted. The array keeps its length, so the indexes used by
        // later operations do not shift.
        QTest::newRow("delete of an array index leaves the array")
            << QByteArray(R"({"a":[1,2,3]})") << QByteArray(R"([{"p":["a",1],"d":1}])")
            << QByteArray(R"({"a":[1,2,3]})");
        QTest::newRow("delete of an object key removes it")
            << QByteArray(R"({"a":{"b":1,"c":2}})") << QByteArray(R"([{"p":["a","b"],"d":1}])")
            << QByteArray(R"({"a":{"c":2}})");
        QTest::newRow("delete below an array element")
            << QByteArray(R"([{"a":1,"b":2}])") << QByteArray(R"([{"p":[0,"a"],"d":1}])")
            << QByteArray(R"([{"b":2}])");
        // The 5 is lost: a value that cannot have members gives way to an object when the path
        // leads through it.
        QTest::newRow("a number on the way becomes an object")
            << QByteArray(R"({"a":5})") << QByteArray(R"([{"p":["a","b"],"v":1}])")
            << QByteArray(R"({"a":{"b":1}})");
        QTest::newRow("missing members on the way are created")
            << QByteArray(R"({})") << QByteArray(R"([{"p":["a","b","c"],"v":1}])")
            << QByteArray(R"({"a":{"b":{"c":1}}})");
        // The walk creates "a" before it reaches the last step, and there is no "b" to delete
        // there, so the empty object remains.
        QTest::newRow("delete through missing members still creates them")
            << QByteArray(R"({})") << QByteArray(R"([{"p":["a","b"],"d":1}])") << QByteArray(R"({"a":{}})");
        // The old element is dropped, not carried over under a key "0".
        QTest::newRow("a string key on an array turns it into an object")
            << QByteArray(R"({"a":[1]})") << QByteArray(R"([{"p":["a","x"],"v":2}])")
            << QByteArray(R"({"a":{"x":2}})");
        QTest::newRow("a negative index is an object key")
            << QByteArray(R"({"a":[1]})") << QByteArray(R"([{"p":["a",-1],"v":2}])")
            << QByteArray(R"({"a":{"-1":2}})");
        QTest::newRow("an integer on an object is its decimal key")
            << QByteArray(R"({"a":{}})") << QByteArray(R"([{"p":["a",3],"v":true}])")
            << QByteArray(R"({"a":{"3":true}})");
        QTest::newRow("set without v sets null")
            << QByteArray(R"({"a":1})") << QByteArray(R"([{"p":["a"]}])") << QByteArray(R"({"a":null})");
        // Neither the string "1" nor the number 0 counts as a delete, so both operations set their
        // value.
        QTest::newRow("d other than the integer 1 sets")
            << QByteArray(R"({"a":1})")
            << QByteArray(R"([{"p":["a"],"d":"1","v":2},{"p":["b"],"d":0,"v":3}])")
            << QByteArray(R"({"a":2,"b":3})");
        // A path that is a string, missing or null skips that one operation; the patch as a whole
        // still succeeds.
        QTest::newRow("an operation without an array path is skipped")
            << QByteArray(R"({"a":1})") << QByteArray(R"([{"p":"a","v":2},{"v":3},{"p":null,"d":1}])")
            << QByteArray(R"({"a":1})");
        QTest::newRow("an empty path replaces the document, ignoring d")
            << QByteArray(R"({"a":1})") << QByteArray(R"([{"p":[],"v":[1,2],"d":1}])") << QByteArray("[1,2]");
        QTest::newRow("an empty path without v leaves nothing, which ends as null")
            << QByteArray(R"({"a":1})") << QByteArray(R"([{"p":[]}])") << QByteArray("null");
        QTest::newRow("nothing becomes an object again when a later operation sets a key")
            << QByteArray(R"({"a":1})") << QByteArray(R"([{"p":[]},{"p":["b"],"v":2}])")
            << QByteArray(R"({"b":2})");
        // Step by step: b becomes 2, c becomes {"d":[]}, writing index 1 of d gives [null,"x"],
        // and finally b is deleted, which leaves only c.
        QTest::newRow("operations apply in order")
            << QByteArray(R"({"a":{"b":1}})")
            << QByteArray(
                   R"([{"p":["a","b"],"v":2},{"p":["a","c"],"v":{"d":[]}},{"p":["a","c","d",1],"v":"x"},{"p":["a","b"],"d":1}])")
            << QByteArray(R"({"a":{"c":{"d":[null,"x"]}}})");
        QTest::newRow("no operations leave the document")
            << QByteArray(R"({"a":[1,{"b":2}]})") << QByteArray("[]") << QByteArray(R"({"a":[1,{"b":2}]})");
        // Accepting it would mean filling the array with a billion nulls first.
        QTest::newRow("an index absurdly far past the end is refused")
            << QByteArray(R"({"a":[]})") << QByteArray(R"([{"p":["a",1000000000],"v":1}])") << QByteArray();
    }

    void applyPatch()
    {
        QFETCH(QByteArray, document);
        QFETCH(QByteArray, operations);
        QFETCH(QByteArray, expected);

        const std::optional<QJsonValue> result =
            SnapshotPatch::apply(json(document), json(operations).toArray());
        // Empty text stands for a refusal. It cannot be confused with a null result, which is
        // written as "null".
        if (expected.isEmpty()) {
            QVERIFY(!result);
            return;
        }
        QVERIFY(result);
        // The expected text goes through json() and text() as well, so spacing and key order in a
        // row do not matter.
        QCOMPARE(text(*result), text(json(expected)));
    }

    void patchDoesNotChangeSharedCopies()
    {
        // The document is changed in place for speed; a copy held elsewhere (the cache) must not see it.
        const QJsonValue original = json(R"({"a":{"b":[1,{"c":2}]}})");
        // Copies of a QJsonValue share their data until one is changed, so a change made in place
        // without detaching would show in all of them.
        const QJsonValue copy = original;
        const auto result = SnapshotPatch::apply(copy, json(R"([{"p":["a","b",1,"c"],"v":3}])").toArray());
        QVERIFY(result);
        QCOMPARE(text(*result), QByteArray(R"({"a":{"b":[1,{"c":3}]}})"));
        // The result has c as 3, while the original and the copy passed in both keep 2.
        QCOMPARE(text(original), QByteArray(R"({"a":{"b":[1,{"c":2}]}})"));
        QCOMPARE(text(copy), QByteArray(R"({"a":{"b":[1,{"c":2}]}})"));
    }

    void limits_data()
    {
        QTest::addColumn<QJsonArray>("operations");
        QTest::addColumn<bool>("applies");

        // Every step is the same key "k", which gives a chain of nested objects as deep as the
        // path is long.
        auto path = [](qsizetype length) {
            QJsonArray path;
            for (qsizetype i = 0; i < length; ++i)
                path.append(QStringLiteral("k"));
            return path;
        };
        auto set = [](const QJsonArray &path) {
            return QJsonObject{{QStringLiteral("p"), path}, {QStringLiteral("v"), 1}};
        };
        // Padding: each operation writes this far past the end of an array of its own.
        auto padded = [&](int arrays, qsizetype index) {
            QJsonArray operations;
            for (int n = 0; n < arrays; ++n)
                operations.append(set({QStringLiteral("a%1").arg(n), qint64(index)}));
            return operations;
        };
        // All operations set the same member, so the document does not grow and only their number
        // is tested.
        auto many = [&](qsizetype count) {
            QJsonArray operations;
            for (qsizetype n = 0; n < count; ++n)
                operations.append(set({QStringLiteral("x")}));
            return operations;
        };
        // Writing at this index of an empty array adds that many nulls. Ten arrays therefore just
        // use up the budget and eleven exceed it.
        const qsizetype step = SnapshotPatch::maxGrowth / 10;

        QTest::newRow("path at the length limit")
            << QJsonArray{set(path(SnapshotPatch::maxPathLength))} << true;
        QTest::newRow("path past the length limit")
            << QJsonArray{set(path(SnapshotPatch::maxPathLength + 1))} << false;
        QTest::newRow("padding up to the budget in many operations") << padded(10, step) << true;
        QTest::newRow("padding past the budget in many small operations") << padded(11, step) << false;
        QTest::newRow("padding of one array past the budget")
            << QJsonArray{set({QStringLiteral("a"), qint64(SnapshotPatch::maxGrowth + 1)})} << false;
        // The largest index up to which a double holds every integer exactly. It must be refused
        // by comparison, without the size calculation overflowing.
        QTest::newRow("an index at the top of the integers")
            << QJsonArray{set({QStringLiteral("a"), 9007199254740991.0})} << false;
        // Each creates 500 nested objects below a new member.
        QJsonArray created;
        // Makes maxGrowth / 500 + 1 operations, so that together they create more than maxGrowth
        // objects.
        for (qsizetype n = 0; n * 500 <= SnapshotPatch::maxGrowth; ++n) {
            // With the new member in front the path has 501 steps: 500 objects are created and the
            // last "k" receives the value. The row tests the growth budget only as long as
            // maxPathLength allows 501 steps and maxOperations allows this many operations.
            QJsonArray deep = path(500);
            deep.prepend(QStringLiteral("c%1").arg(n));
            created.append(set(deep));
        }
        QTest::newRow("members created on the way past the budget") << created << false;
        QTest::newRow("operations at the limit") << many(SnapshotPatch::maxOperations) << true;
        QTest::newRow("operations past the limit") << many(SnapshotPatch::maxOperations + 1) << false;
        // The first operation is valid, yet the whole patch is refused. This is stricter than for
        // an object with an unusable path, which is merely skipped.
        QTest::newRow("an operation that is not an object")
            << QJsonArray{set({QStringLiteral("x")}), 1} << false;
    }

    void limits()
    {
        QFETCH(QJsonArray, operations);
        QFETCH(bool, applies);
        // Arrays to pad, as the service's documents have them.
        QJsonObject document;
        // Twelve arrays, a0 to a11, cover the eleven that the padding rows use at most. They have
        // to exist beforehand, because an integer step on an object is a key and pads nothing.
        for (int n = 0; n < 12; ++n)
            document.insert(QStringLiteral("a%1").arg(n), QJsonArray());
        document.insert(QStringLiteral("a"), QJsonArray());
        // Only acceptance is compared here; what a patch produces is covered by applyPatch().
        QCOMPARE(SnapshotPatch::apply(document, operations).has_value(), applies);
    }
};

QTEST_GUILESS_MAIN(tst_SnapshotClientPatch)
#include "tst_SnapshotClientPatch.moc"

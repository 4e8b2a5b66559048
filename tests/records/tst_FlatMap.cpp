/*
 * Checks an ordered key-value container by filling it and reading it back. The data-driven case
 * passes insert sequences through built(), which calls insert() pair by pair, and entries(), which
 * flattens the map in iteration order, so key order and replaced values show up in one list
 * comparison. The other cases look up present and absent keys and write to a copy while watching
 * the map it came from.
 */
#include "records/FlatMap.h"

#include <QString>
#include <QTest>

using Map = FlatMap<QString, int>;
using Pairs = QList<std::pair<QString, int>>;

// addColumn and QFETCH carry this list as a metatype. The alias also keeps the comma of the pair's
// template arguments out of the macro call.
Q_DECLARE_METATYPE(Pairs)

namespace {

Pairs entries(const Map &map)
{
    Pairs out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

Map built(const Pairs &inserts)
{
    Map map;
    for (const auto &[key, value] : inserts)
        map.insert(key, value);
    return map;
}

} // namespace

class tst_FlatMap : public QObject {
    Q_OBJECT

private slots:
    void insertsKeepKeyOrder_data();
    void insertsKeepKeyOrder();
    void lookups();
    void copiesAreIndependent();
};

void tst_FlatMap::insertsKeepKeyOrder_data()
{
    QTest::addColumn<Pairs>("inserts");
    QTest::addColumn<Pairs>("expected");
    QTest::newRow("none") << Pairs{} << Pairs{};
    QTest::newRow("in order") << Pairs{{"a", 1}, {"b", 2}, {"c", 3}} << Pairs{{"a", 1}, {"b", 2}, {"c", 3}};
    QTest::newRow("reversed") << Pairs{{"c", 3}, {"b", 2}, {"a", 1}} << Pairs{{"a", 1}, {"b", 2}, {"c", 3}};
    QTest::newRow("into the middle") << Pairs{{"a", 1}, {"c", 3}, {"b", 2}}
                                     << Pairs{{"a", 1}, {"b", 2}, {"c", 3}};
    QTest::newRow("a key again replaces its value")
        << Pairs{{"b", 2}, {"a", 1}, {"b", 5}} << Pairs{{"a", 1}, {"b", 5}};
}

void tst_FlatMap::insertsKeepKeyOrder()
{
    QFETCH(Pairs, inserts);
    QFETCH(Pairs, expected);
    const Map map = built(inserts);
    QCOMPARE(entries(map), expected);
    QCOMPARE(map.size(), expected.size());
    for (const auto &[key, value] : expected) {
        QCOMPARE(map.value(key), value);
        QCOMPARE(*map.constFind(key), value);
    }
    // However it was filled, the same entries make an equal map.
    QCOMPARE(map, built(expected));
}

void tst_FlatMap::lookups()
{
    const Map map{{"spend", 1}, {"roas", 2}};
    QVERIFY(map.contains("roas"));
    QVERIFY(!map.contains("cpc"));
    QVERIFY(map.constFind("cpc") == map.constEnd());
    QCOMPARE(map.value("cpc"), 0);
    QCOMPARE(map.value("cpc", 7), 7);
    QVERIFY(Map{}.isEmpty());
    // The inner parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    QVERIFY(map != (Map{{"spend", 1}}));
}

void tst_FlatMap::copiesAreIndependent()
{
    Map original{{"a", 1}, {"b", 2}};
    Map copy = original;
    // The two writes cover replacing and inserting: "a" goes from 1 to 10 and "z" lands after "b",
    // while original must still list its two old pairs.
    copy["a"] = 10;
    copy["z"] = 26;
    QCOMPARE(entries(original), (Pairs{{"a", 1}, {"b", 2}}));
    QCOMPARE(entries(copy), (Pairs{{"a", 10}, {"b", 2}, {"z", 26}}));
}

QTEST_APPLESS_MAIN(tst_FlatMap)
#include "tst_FlatMap.moc"

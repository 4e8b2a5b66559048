/*
 * Tests how a list of table lines turns into the next one with as few disturbances for the view as
 * possible. edits() checks the computed steps twice, as text and by replaying them on a plain
 * list, while the other tests watch the signals of a live model. Keys identify lines across
 * updates, so a line that stays must keep its index, and only changed content or fractions may be
 * announced. The helpers write a list as one string of keys separated by spaces.
 */
#include "views/SourcesFunnelLines.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using Edit = SourcesFunnelLines::Edit;
using Lines = QList<SourcesFunnelLines::Line>;

namespace {
// Skipping empty parts makes "" an empty list; otherwise it would become a list with one empty
// key, and the "first table" and "table gone" rows would test something else.
QStringList keys(const QString &spaced)
{
    return spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// "+at:count" inserts, "-at:count" removes, "at:count>to" moves.
QString written(const QList<Edit> &edits)
{
    QStringList out;
    for (const Edit &e : edits) {
        if (e.kind == Edit::Move)
            out << QStringLiteral("%1:%2>%3").arg(e.at).arg(e.count).arg(e.to);
        else
            out << QStringLiteral("%1%2:%3").arg(e.kind == Edit::Insert ? "+" : "-").arg(e.at).arg(e.count);
    }
    return out.join(QLatin1Char(' '));
}

// Replays the steps one after the other, each position counting in the list as the earlier steps
// left it. An insert carries no keys of its own: they are read from the target at the same
// position, so the inserts are right only if they land on their final places.
QStringList applied(QStringList list, const QList<Edit> &edits, const QStringList &to)
{
    for (const Edit &e : edits) {
        if (e.kind == Edit::Remove) list.remove(e.at, e.count);
        if (e.kind == Edit::Insert) {
            for (int i = 0; i < e.count; ++i)
                list.insert(e.at + i, to.at(e.at + i));
        }
        // The block is taken out first, so e.to counts in the list without it. For "3:1>2" on "d n
        // a b t", b is lifted out and put back at 2, which gives "d n b a t".
        if (e.kind == Edit::Move) {
            const QStringList block = list.mid(e.at, e.count);
            list.remove(e.at, e.count);
            for (int i = 0; i < e.count; ++i)
                list.insert(e.to + i, block.at(i));
        }
    }
    return list;
}

// Each key shows its own name; `version` stands for a change of content.
Lines lines(const QString &spaced, int version = 0, double fraction = 1)
{
    Lines out;
    for (const QString &key : keys(spaced))
        out.append({key, {{QStringLiteral("name"), key}, {QStringLiteral("version"), version}}, fraction});
    return out;
}

// Reads through data(), as a view does, so it checks what is served and not just what is stored.
QStringList modelKeys(const SourcesFunnelLines &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row).data(SourcesFunnelLines::LineRole).toMap().value("name").toString();
    return out;
}
} // namespace

class tst_SourcesFunnelLines : public QObject {
    Q_OBJECT

private slots:
    // The steps from one list of drawn lines to the next, and that they lead there.
    void edits_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("edits");

        QTest::newRow("unchanged") << "a b t"
                                   << "a b t"
                                   << "";
        // One step covers a run of neighbours: b1 and b2 go in together at 2, directly after b.
        QTest::newRow("expand in the middle") << "a b c t"
                                              << "a b b1 b2 c t"
                                              << "+2:2";
        QTest::newRow("collapse") << "a b b1 b2 c t"
                                  << "a b c t"
                                  << "-2:2";
        // Inserts run from front to back, with positions as in the finished list: a1 at 1, b1 at
        // 3, c1 at 5.
        QTest::newRow("expand all") << "a b c t"
                                    << "a a1 b b1 c c1 t"
                                    << "+1:1 +3:1 +5:1";
        // Removals run from back to front, so taking out row 5 leaves the positions 3 and 1 valid.
        QTest::newRow("collapse all") << "a a1 b b1 c c1 t"
                                      << "a b c t"
                                      << "-5:1 -3:1 -1:1";
        QTest::newRow("first table") << ""
                                     << "a b t"
                                     << "+0:3";
        QTest::newRow("table gone") << "a b t"
                                    << ""
                                    << "-0:3";
        QTest::newRow("new table, nothing in common") << "a b t"
                                                      << "x y z"
                                                      << "-0:3 +0:3";
        // Two rows move in one step: b and b1, from 2 to 0, push a and a1 down without touching
        // them.
        QTest::newRow("a block moves up with its children") << "a a1 b b1 t"
                                                            << "b b1 a a1 t"
                                                            << "2:2>0";
        // Traced: "-2:1" drops c and leaves "a b d t", "2:1>0" gives "d a b t", "+1:1" gives "d n
        // a b t", and "3:1>2" gives "d n b a t". Removals come first, then moves and inserts from
        // the front.
        QTest::newRow("reorder, one gone, one new") << "a b c d t"
                                                    << "d n b a t"
                                                    << "-2:1 2:1>0 +1:1 3:1>2";
    }

    void edits()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QList<Edit> edits = SourcesFunnelLines::edits(keys(from), keys(to));
        // QTEST compares with the "edits" column of the current data row; fetching it would need
        // another local name, as edits is already taken.
        QTEST(written(edits), "edits");
        QCOMPARE(applied(keys(from), edits, keys(to)), keys(to));
    }

    // Rows that stay keep their index objects (and so the view keeps their delegates); the model never
    // resets, and rows whose content is the same send nothing.
    void update_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");

        QTest::newRow("expand") << "a b c t"
                                << "a b b1 b2 c t" << 2 << 0 << 0;
        QTest::newRow("collapse") << "a b b1 b2 c t"
                                  << "a b c t" << 0 << 2 << 0;
        // Only one of the two blocks may travel: moving b and b1 up makes 2 rows, and a and a1
        // count as unmoved.
        QTest::newRow("reorder") << "a a1 b b1 t"
                                 << "b b1 a a1 t" << 0 << 0 << 2;
        // b and t stay; a goes, x and y come.
        QTest::newRow("new table") << "a b t"
                                   << "x b y t" << 2 << 1 << 0;
    }

    void update()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        SourcesFunnelLines model;
        // Checks on each signal that row counts and indexes stay consistent, and reports
        // violations as failures of this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first fill comes before the spies are attached, so its inserts are not counted.
        model.update(lines(from));

        QList<QPersistentModelIndex> staying;
        for (int row = 0; row < model.rowCount(); ++row) {
            // Before the second update, row numbers still match the positions in "from". A
            // persistent index follows its row through inserts and moves, and turns invalid if the
            // row is removed, even if an equal one is inserted again.
            if (keys(to).contains(keys(from).at(row))) staying.append(model.index(row));
        }
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.update(lines(to));

        QCOMPARE(modelKeys(model), keys(to));
        QCOMPARE(reset.size(), 0);
        // Both lists come from lines() with the same version and fraction, so a staying row has
        // equal content and nothing to announce.
        QCOMPARE(changed.size(), 0);
        // Counts rows, not signals, since one signal can cover a run. Arguments 1 and 2 are the
        // first and last row in all three signals: b1 and b2 inserted as rows 2 to 3 give 3 - 2 +
        // 1 = 2.
        const auto rows = [](const QSignalSpy &spy) {
            int sum = 0;
            for (const QList<QVariant> &args : spy)
                sum += args.at(2).toInt() - args.at(1).toInt() + 1;
            return sum;
        };
        QTEST(rows(inserted), "inserted");
        QTEST(rows(removed), "removed");
        QTEST(rows(moved), "moved");
        for (const QPersistentModelIndex &index : staying) {
            QVERIFY(index.isValid());
            QCOMPARE(model.lines().at(index.row()).key,
                     index.data(SourcesFunnelLines::LineRole).toMap().value("name").toString());
        }
    }

    // A staying row whose content or fraction changed goes out alone, with only the role that changed.
    void changedRowsOnly()
    {
        SourcesFunnelLines model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.update(lines("a b c d t"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        Lines next = lines("a b c d t");
        // Row 1 changes only its content and row 3 only its fraction, so each has to name a single
        // role. Rows 0, 2 and 4 must not appear at all.
        next[1].line.insert(QStringLiteral("expanded"), true);
        next[3].fraction = 0.5;
        model.update(next);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{SourcesFunnelLines::LineRole});
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 3);
        QCOMPARE(changed.at(1).at(2).value<QList<int>>(), QList<int>{SourcesFunnelLines::FractionRole});
        QCOMPARE(model.index(3).data(SourcesFunnelLines::FractionRole).toDouble(), 0.5);
    }

    // A frame of a row animation touches the moving rows, in runs, and nothing when nothing moved.
    void fractionFrames()
    {
        SourcesFunnelLines model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.update(lines("a b b1 b2 c c1 t"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // "a" is already at 1 and the keys left out count as 1, so only rows 2, 3 and 5 change. c
        // at row 4 stays put and splits them into two signals, 2 to 3 and 5 to 5.
        const QHash<QString, double> frame{{"a", 1}, {"b1", 0.25}, {"b2", 0.25}, {"c1", 0.25}};
        model.setFractions(frame);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 2);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 3);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 5);
        QCOMPARE(changed.at(1).at(1).toModelIndex().row(), 5);
        for (const QList<QVariant> &args : std::as_const(changed))
            QCOMPARE(args.at(2).value<QList<int>>(), QList<int>{SourcesFunnelLines::FractionRole});
        QCOMPARE(model.index(2).data(SourcesFunnelLines::FractionRole).toDouble(), 0.25);

        changed.clear();
        // The same values again make no difference to any row, so no signal goes out.
        model.setFractions(frame);
        QCOMPARE(changed.size(), 0);
        // The end of the animation: every row at rest again.
        model.setFractions({});
        // The same two runs go back from 0.25 to 1, hence two signals again.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(model.index(5).data(SourcesFunnelLines::FractionRole).toDouble(), 1.0);
    }
};

QTEST_GUILESS_MAIN(tst_SourcesFunnelLines)
#include "tst_SourcesFunnelLines.moc"

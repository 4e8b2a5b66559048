/*
 * Checks which note a dashboard tile gets, a budget bar, a caption or nothing, and what the note
 * then holds. Each table row pairs a tile and the budget setting with the expected kind, bar fill
 * and texts, and note() compares them with the result of BudgetNote::of().
 */
#include "views/BudgetNote.h"

#include <QTest>

class tst_BudgetNote : public QObject {
    Q_OBJECT

    static Payload::Tile tile(const QString &key, std::optional<int> percent, std::optional<QString> caption)
    {
        Payload::Tile tile;
        tile.key = key;
        tile.caption = caption;
        // The two amounts are fixed whatever the percent, so the 140 row still expects "$700
        // left": the texts are passed through, not worked out from the percent.
        if (percent)
            tile.budget = Payload::BudgetProgress{*percent, QStringLiteral("$300"), QStringLiteral("$700")};
        return tile;
    }

private slots:
    void note_data()
    {
        QTest::addColumn<Payload::Tile>("tile");
        QTest::addColumn<bool>("budgetProgress");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("fill");
        QTest::addColumn<QStringList>("texts");

        const std::optional<QString> caption = QStringLiteral("of $1k");
        QTest::newRow("bar") << tile("budget", 30, caption) << true << int(BudgetNote::Bar) << 0.3
                             << QStringList{"$300 spent", "30%", "$700 left"};
        // This tile has both a budget and a caption, so it is the setting alone that switches the
        // note to the caption.
        QTest::newRow("setting off shows the caption")
            << tile("budget", 30, caption) << false << int(BudgetNote::Caption) << 0.0
            << QStringList{"of $1k"};
        QTest::newRow("no budget shows the caption")
            << tile("budget", std::nullopt, caption) << true << int(BudgetNote::Caption) << 0.0
            << QStringList{"of $1k"};
        QTest::newRow("neither") << tile("budget", std::nullopt, std::nullopt) << true
                                 << int(BudgetNote::Nothing) << 0.0 << QStringList{};
        // The fill stops at 1.0 although 140 percent would be 1.4; the percent text is not capped.
        QTest::newRow("overspent fills the bar, text keeps the figure")
            << tile("budget", 140, caption) << true << int(BudgetNote::Bar) << 1.0
            << QStringList{"$300 spent", "140%", "$700 left"};
        // Budget and caption are both present and the setting is on, so the key is what rules the
        // note out.
        QTest::newRow("other tiles never show a caption")
            << tile("spend", 30, caption) << true << int(BudgetNote::Nothing) << 0.0 << QStringList{};
    }
    void note()
    {
        QFETCH(Payload::Tile, tile);
        QFETCH(bool, budgetProgress);
        QFETCH(int, kind);
        QFETCH(double, fill);
        QFETCH(QStringList, texts);

        const BudgetNote note = BudgetNote::of(tile, budgetProgress);
        QCOMPARE(int(note.kind), kind);
        // QCOMPARE compares doubles with a small tolerance, so a computed fill need not match 0.3
        // to the last bit.
        QCOMPARE(note.fill, fill);
        // Which texts are compared depends on the kind, already checked above: three for a bar,
        // one for a caption.
        if (note.kind == BudgetNote::Bar) QCOMPARE((QStringList{note.spent, note.percent, note.left}), texts);
        if (note.kind == BudgetNote::Caption) QCOMPARE(QStringList{note.caption}, texts);
    }
};

QTEST_GUILESS_MAIN(tst_BudgetNote)
#include "tst_BudgetNote.moc"

/*
 * Checks which tone a dashboard tile gets and which colour goes with it. Two keys, paidFeRoas and
 * funnel_fe_roas, are judged by the number in their value against fixed thresholds. Other tiles
 * whose label ends in ROAS take over the tone of the sources table's totals, and an unrelated tile
 * has none. The data rows test this decision with plain strings, and the last test goes through a
 * tile and a table.
 */
#include "views/StatusColors.h"
#include "views/TileTone.h"

#include <QTest>

// addColumn() and QFETCH pass values through the metatype system; the macro registers the enum
// there and belongs at global scope, ahead of its first use.
Q_DECLARE_METATYPE(TileTone::Tone)

class tst_TileTone : public QObject {
    Q_OBJECT

private slots:
    void tone_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<QString>>("totals");
        QTest::addColumn<TileTone::Tone>("tone");

        const std::optional<QString> none;
        const std::optional<QString> success = QStringLiteral("success");
        const std::optional<QString> destructive = QStringLiteral("destructive");

        // For paidFeRoas a value under 0.8 is bad, from 0.8 to just under 1 has no tone, and from
        // 1 is good. The totals say success here and are ignored.
        QTest::newRow("paid FE ROAS under 0.8") << "paidFeRoas"
                                                << "Paid FE ROAS"
                                                << "0.79x" << success << TileTone::Bad;
        QTest::newRow("paid FE ROAS at 0.8") << "paidFeRoas"
                                             << "Paid FE ROAS"
                                             << "0.8x" << none << TileTone::None;
        QTest::newRow("paid FE ROAS just under 1") << "paidFeRoas"
                                                   << "x"
                                                   << "0.99x" << none << TileTone::None;
        QTest::newRow("paid FE ROAS at 1") << "paidFeRoas"
                                           << "x"
                                           << "1.00x" << destructive << TileTone::Good;
        // The funnel key has higher limits: bad under 1, good from 1.2. So 1.1 has no tone here,
        // though the paid key would call it good.
        QTest::newRow("funnel FE ROAS under 1") << "funnel_fe_roas"
                                                << "FE ROAS"
                                                << "0.99x" << none << TileTone::Bad;
        QTest::newRow("funnel FE ROAS between") << "funnel_fe_roas"
                                                << "FE ROAS"
                                                << "1.1x" << none << TileTone::None;
        QTest::newRow("funnel FE ROAS at 1.2") << "funnel_fe_roas"
                                               << "FE ROAS"
                                               << "1.2x" << none << TileTone::Good;
        // Removing the x characters leaves 1.5, which is above 1.2.
        QTest::newRow("every x removed") << "funnel_fe_roas"
                                         << ""
                                         << "x1.5xx" << none << TileTone::Good;
        // A tile judged by thresholds does not fall back to the totals when its value is no
        // number, even with a label ending in ROAS.
        QTest::newRow("unparsable value: no tone, thresholds win over totals")
            << "funnel_fe_roas"
            << "FE ROAS"
            << "—" << success << TileTone::None;
        // Read as 1200 this would be good; with the comma it is not a number and gets no tone.
        QTest::newRow("thousands separator does not parse") << "paidFeRoas"
                                                            << ""
                                                            << "1,200x" << none << TileTone::None;
        // From here the number plays no part: 0.1x is good because the totals say so.
        QTest::newRow("other ROAS follows totals: success") << "roas"
                                                            << "Blended ROAS"
                                                            << "0.1x" << success << TileTone::Good;
        QTest::newRow("other ROAS follows totals: destructive") << "roas"
                                                                << "ROAS"
                                                                << "9x" << destructive << TileTone::Bad;
        QTest::newRow("other ROAS, other totals tone")
            << "roas"
            << "ROAS"
            << "9x" << std::optional<QString>("muted") << TileTone::None;
        QTest::newRow("other ROAS, no table") << "roas"
                                              << "ROAS"
                                              << "9x" << none << TileTone::None;
        QTest::newRow("label must end in ROAS exactly") << "roas"
                                                        << "Roas"
                                                        << "9x" << success << TileTone::None;
        QTest::newRow("ROAS in the middle") << "roas"
                                            << "ROAS (paid)"
                                            << "9x" << success << TileTone::None;
        QTest::newRow("unrelated tile") << "spend"
                                        << "Spend"
                                        << "$1k" << success << TileTone::None;
    }
    void tone()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(std::optional<QString>, totals);
        QFETCH(TileTone::Tone, tone);
        QCOMPARE(TileTone::of(key, label, value, totals), tone);
    }

    // The totals tone comes from the table's "funnel_fe_roas" cell.
    void toneFromTable()
    {
        Payload::Tile tile;
        tile.key = QStringLiteral("roas");
        tile.label = QStringLiteral("ROAS");
        tile.value = QStringLiteral("2x");
        QCOMPARE(TileTone::of(tile, std::nullopt), TileTone::None);

        SourcesTablePayload table;
        // A table without the cell counts like no table. Once the cell is there its tone decides,
        // and destructive gives Bad although 2x would pass the funnel limit.
        QCOMPARE(TileTone::of(tile, table), TileTone::None);
        table.totals.cells.insert(QStringLiteral("funnel_fe_roas"),
                                  {QStringLiteral("2x"), QStringLiteral("destructive"), 2});
        QCOMPARE(TileTone::of(tile, table), TileTone::Bad);
        QCOMPARE(TileTone::color(TileTone::Bad), StatusColors::red);
        QCOMPARE(TileTone::color(TileTone::Good), StatusColors::green);
        // No tone is an invalid colour, so a caller has to check isValid() before drawing with it.
        QVERIFY(!TileTone::color(TileTone::None).isValid());
    }
};

QTEST_GUILESS_MAIN(tst_TileTone)
#include "tst_TileTone.moc"

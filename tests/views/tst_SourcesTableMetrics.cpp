/*
 * Pins the widths a column gets from its key, and the fixed Mac measurements, with the static
 * function and the Mac instance held to the same answer.
 */
#include "views/SourcesTableMetrics.h"

#include <QTest>

class tst_SourcesTableMetrics : public QObject {
    Q_OBJECT

private slots:
    void columnWidth_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("width");

        QTest::newRow("revenue") << "funnel_fe_revenue" << 76.0;
        QTest::newRow("ascension") << "ascension" << 66.0;
        QTest::newRow("roas") << "funnel_blended_roas" << 44.0;
        QTest::newRow("sales") << "fe_sales" << 44.0;
        QTest::newRow("plain") << "leads" << 54.0;
        // Suffixes only: the word elsewhere in the key does not count.
        QTest::newRow("revenue not at the end") << "revenue_share" << 54.0;
        // The underscore is part of the suffix: fe_sales is 44 wide, while sales alone gets the
        // plain 54. ascension works the other way round and gets its 66 as the whole key, not as a
        // suffix.
        QTest::newRow("bare suffix word") << "sales" << 54.0;
        QTest::newRow("ascension as suffix") << "fe_ascension" << 54.0;
        // The key ends in _revenue, so 76 applies and not the 44 of roas.
        QTest::newRow("roas in the middle") << "x_roas_revenue" << 76.0;
    }

    void columnWidth()
    {
        QFETCH(QString, key);
        QFETCH(double, width);
        QCOMPARE(SourcesTableMetrics::columnWidth(key), width);
        QCOMPARE(SourcesTableMetrics::mac().width(key), width);
    }

    void mac()
    {
        const SourcesTableMetrics &m = SourcesTableMetrics::mac();
        // Compared as one list, so the fields and the numbers below must stay in the same order.
        QCOMPARE(
            (QList<double>{m.rowHeight, m.headerHeight, m.buttonHeight, m.nameWidth, m.spendWidth, m.fontSize,
                           m.headerFontSize, m.buttonFontSize, m.markSize, m.logoSize, m.cellPadding}),
            (QList<double>{22, 16, 16, 172, 64, 11, 10, 9, 9, 13, 0}));
        QVERIFY(!m.scrolls);
    }
};

QTEST_APPLESS_MAIN(tst_SourcesTableMetrics)
#include "tst_SourcesTableMetrics.moc"

#include "views/FunnelSourcesTable.h"

#include <QTest>

class tst_FunnelSourcesTable : public QObject {
    Q_OBJECT

private slots:
    // The text goes back to settings in one sorted form, whatever form it was read in.
    void parse_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QStringList>("collapsed");
        QTest::addColumn<QString>("formatted");

        QTest::newRow("default") << FunnelSourcesTable::defaultCollapsed()
                                 << QStringList{"ads", "be", "fe", "leads", "ov"} << "ads,be,fe,leads,ov";
        QTest::newRow("nothing collapsed") << "" << QStringList{} << "";
        QTest::newRow("only commas") << ",,," << QStringList{} << "";
        QTest::newRow("one") << "fe" << QStringList{"fe"} << "fe";
        QTest::newRow("leading, doubled and trailing commas")
            << ",leads,,ads," << QStringList{"ads", "leads"} << "ads,leads";
        QTest::newRow("repeated piece") << "ov,ads,ov" << QStringList{"ads", "ov"} << "ads,ov";
        // Sections the table does not have today are kept, so a later table can use them.
        QTest::newRow("unknown section") << "zz,ads" << QStringList{"ads", "zz"} << "ads,zz";
    }

    void parse()
    {
        QFETCH(QString, raw);
        QFETCH(QStringList, collapsed);
        QFETCH(QString, formatted);

        const QSet<QString> set = FunnelSourcesTable::parse(raw);
        QCOMPARE(set, QSet<QString>(collapsed.cbegin(), collapsed.cend()));
        QCOMPARE(FunnelSourcesTable::format(set), formatted);
        QCOMPARE(FunnelSourcesTable::parse(formatted), set);
    }
};

QTEST_APPLESS_MAIN(tst_FunnelSourcesTable)
#include "tst_FunnelSourcesTable.moc"

/*
 * Checks the text of a chart axis, which depends on the series drawn on it. TrendAxisFormat::of()
 * settles one format for the whole list, and text() then writes a value in it. Series that agree
 * on a unit or a currency share its sign; when they differ, the axis falls back to plain compact
 * numbers.
 */
#include "TrendData.h"
#include "views/TrendAxisFormat.h"

#include <QTest>

using namespace TrendData;

class tst_TrendAxisFormat : public QObject {
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QList<TrendSeries>>("series");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        // The helper takes the key, then the unit, then the currency, so {} in second place means
        // an amount with a currency and no unit.
        const auto ratio = series("roas", QStringLiteral("ratio"));
        const auto percent = series("ctr", QStringLiteral("percent"));
        const auto usd = series("spend", {}, QStringLiteral("USD"));
        const auto eur = series("revenue", {}, QStringLiteral("EUR"));
        const auto count = series("sales");

        QTest::newRow("ratio") << QList{ratio} << 2.5 << "2.5x";
        QTest::newRow("ratio, whole") << QList{ratio} << 4.0 << "4x";
        QTest::newRow("ratio, one digit at most") << QList{ratio} << 3.14159 << "3.1x";
        QTest::newRow("ratio, not grouped") << QList{ratio} << 1234.5 << "1234.5x";
        QTest::newRow("two ratios share the unit")
            << QList{ratio, series("mer", QStringLiteral("ratio"))} << 2.0 << "2x";
        QTest::newRow("percent") << QList{percent} << 12.5 << "12.5%";
        QTest::newRow("any other unit is a percent")
            << QList{series("rate", QStringLiteral("share"))} << 40.0 << "40%";
        QTest::newRow("percent, not grouped") << QList{percent} << 1500.0 << "1500%";
        QTest::newRow("money, thousands") << QList{usd} << 12000.0 << "$12K";
        QTest::newRow("money, a fraction of thousands") << QList{usd} << 1500.0 << "$1.5K";
        QTest::newRow("money, millions") << QList{usd} << 2.4e6 << "$2.4M";
        QTest::newRow("money, small") << QList{usd} << 950.0 << "$950";
        QTest::newRow("money, zero") << QList{usd} << 0.0 << "$0";
        QTest::newRow("money, negative: sign before the symbol") << QList{usd} << -2500.0 << "-$2.5K";
        QTest::newRow("euros") << QList{eur} << 1500.0 << "€1.5K";
        QTest::newRow("a currency code in lower case")
            << QList{series("spend", {}, QStringLiteral("usd"))} << 10.0 << "$10";
        // 1500 is still shortened to 1.5K, but with dollars and euros on one axis either symbol
        // would be wrong for the other series.
        QTest::newRow("two currencies: no symbol") << QList{usd, eur} << 1500.0 << "1.5K";
        QTest::newRow("money beside a count: no symbol") << QList{usd, count} << 1500.0 << "1.5K";
        QTest::newRow("an empty unit counts as none")
            << QList{usd, series("cpa", QStringLiteral(""), QStringLiteral("USD"))} << 1500.0 << "$1.5K";
        QTest::newRow("a ratio beside money: neither") << QList{ratio, usd} << 1500.0 << "1.5K";
        // Neither x nor % fits both series, so the number stands bare.
        QTest::newRow("a ratio beside a percent") << QList{ratio, percent} << 2.5 << "2.5";
        QTest::newRow("not a currency code")
            << QList{series("spend", {}, QStringLiteral("dollars"))} << 1500.0 << "1.5K";
        QTest::newRow("count") << QList{count} << 8.0 << "8";
        QTest::newRow("count, negative") << QList{count} << -1200.0 << "-1.2K";
        QTest::newRow("no series") << QList<TrendSeries>{} << 1.0 << "1";
    }

    void text()
    {
        // From here the name series means the fetched list and hides the helper function.
        QFETCH(QList<TrendSeries>, series);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TrendAxisFormat::of(series).text(value), text);
    }
};

// Runs without an application object, so the formatting under test must not need one.
QTEST_APPLESS_MAIN(tst_TrendAxisFormat)
#include "tst_TrendAxisFormat.moc"

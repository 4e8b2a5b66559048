/*
 * Checks the text shown for one value of a series. TrendValueText::of picks the form from the
 * series: ratio, percent, money if it has a currency, otherwise a plain count. For money and
 * counts, fractionDigits on the series replaces the usual number of digits.
 */
#include "TrendData.h"
#include "views/TrendValueText.h"

#include <QTest>

using namespace TrendData;

class tst_TrendValueText : public QObject {
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<TrendSeries>("series");
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("text");

        const auto ratio = series("roas", QStringLiteral("ratio"));
        const auto percent = series("ctr", QStringLiteral("percent"));
        const auto usd = series("spend", {}, QStringLiteral("USD"));
        // A copy, so usd keeps the digits of its currency for the other rows.
        auto wholeDollars = usd;
        wholeDollars.fractionDigits = 0;
        const auto yen = series("spend", {}, QStringLiteral("JPY"));
        const auto count = series("sales");
        auto oneDigit = count;
        oneDigit.fractionDigits = 1;
        auto wholeCount = count;
        wholeCount.fractionDigits = 0;

        // Missing, NaN and infinite values give a dash, tried here on money, a ratio and a count.
        QTest::newRow("no value") << usd << std::optional<double>() << "—";
        QTest::newRow("not a number")
            << ratio << std::optional<double>(std::numeric_limits<double>::quiet_NaN()) << "—";
        QTest::newRow("infinite") << count << std::optional<double>(std::numeric_limits<double>::infinity())
                                  << "—";
        QTest::newRow("ratio: two digits") << ratio << std::optional<double>(3.214) << "3.21x";
        QTest::newRow("ratio: padded") << ratio << std::optional<double>(3) << "3.00x";
        // Ratios get no thousands separator, unlike money and counts, where 1234.567 becomes
        // 1,234.57.
        QTest::newRow("ratio: not grouped") << ratio << std::optional<double>(1234.5) << "1234.50x";
        QTest::newRow("percent: one digit") << percent << std::optional<double>(12.34) << "12.3%";
        QTest::newRow("percent: padded") << percent << std::optional<double>(7) << "7.0%";
        QTest::newRow("money: the currency's digits") << usd << std::optional<double>(2412.5) << "$2,412.50";
        QTest::newRow("money: negative") << usd << std::optional<double>(-1234) << "-$1,234.00";
        // Zero digits on the series win over the two that USD has. In the yen row the currency
        // itself has none, so 1500.4 becomes ¥1,500.
        QTest::newRow("money: the series' digits")
            << wholeDollars << std::optional<double>(2412.4) << "$2,412";
        QTest::newRow("money: a currency without minor units")
            << yen << std::optional<double>(1500.4) << "¥1,500";
        // A text that is no currency code leaves the bare number, without a symbol and not padded
        // to 12.50.
        QTest::newRow("money: not a currency code shows the number")
            << series("spend", {}, QStringLiteral("dollars")) << std::optional<double>(12.5) << "12.5";
        QTest::newRow("count: up to two digits") << count << std::optional<double>(1234.567) << "1,234.57";
        QTest::newRow("count: whole") << count << std::optional<double>(8) << "8";
        QTest::newRow("count: the series' digits") << wholeCount << std::optional<double>(8.4) << "8";
        // For counts the digits are a maximum: 8.04 rounds to 8.0 and the trailing zero is
        // dropped, whereas ratios and percentages are padded.
        QTest::newRow("count: one digit at most") << oneDigit << std::optional<double>(8.04) << "8";
    }

    void text()
    {
        QFETCH(TrendSeries, series);
        QFETCH(std::optional<double>, value);
        QFETCH(QString, text);
        QCOMPARE(TrendValueText::of(series, value), text);
    }
};

QTEST_APPLESS_MAIN(tst_TrendValueText)
#include "tst_TrendValueText.moc"

#include "state/LocalScope.h"
#include "state/NumberFormatter.h"

#include <QtConcurrent>
#include <QtTest>

using namespace LocalScope;

using OptString = std::optional<QString>;
using OptDouble = std::optional<double>;

class tst_LocalScope : public QObject {
    Q_OBJECT

private slots:
    void jsFixedRounding_data();
    void jsFixedRounding();
    void compactTexts_data();
    void compactTexts();
    void formatterStyles_data();
    void formatterStyles();
    void formatterIsSharedAcrossThreads();
    void currencyMinorUnits_data();
    void currencyMinorUnits();
    void cellTexts_data();
    void cellTexts();
};

void tst_LocalScope::jsFixedRounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");

    // Binary fractions stored just below the half round down, as toFixed does.
    QTest::newRow("1.005 is stored below") << 1.005 << 2 << "1.00";
    QTest::newRow("9.995 is stored below") << 9.995 << 2 << "9.99";
    QTest::newRow("10.235 is stored below") << 10.235 << 2 << "10.23";
    QTest::newRow("1.45 is stored below") << 1.45 << 1 << "1.4";
    QTest::newRow("1.55 is stored above") << 1.55 << 1 << "1.6";
    QTest::newRow("exact half 0.125") << 0.125 << 2 << "0.13";
    QTest::newRow("exact half 2.5") << 2.5 << 0 << "3";
    QTest::newRow("negative half away from zero") << -2.5 << 0 << "-3";
    QTest::newRow("carry through nines") << 99.5 << 0 << "100";
    QTest::newRow("carry into the integer") << 9.96 << 1 << "10.0";
    QTest::newRow("negative rounds to zero keeps sign") << -0.001 << 2 << "-0.00";
    QTest::newRow("negative zero has no sign") << -0.0 << 2 << "0.00";
    QTest::newRow("zero") << 0.0 << 0 << "0";
    QTest::newRow("below half") << 0.49 << 0 << "0";
    QTest::newRow("pads with zeros") << 3.0 << 3 << "3.000";
    QTest::newRow("large integer stays plain") << 1e21 << 0 << "1000000000000000000000";
    QTest::newRow("negative digits read as 0") << 7.6 << -1 << "8";
}

void tst_LocalScope::jsFixedRounding()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    QCOMPARE(jsFixed(value, digits), expected);
}

void tst_LocalScope::compactTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<OptString>("currency");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");

    QTest::newRow("dollars") << 2400.0 << OptString("USD") << 1 << "$2.4k";
    QTest::newRow("lower-case code") << 2400.0 << OptString("usd") << 1 << "$2.4k";
    QTest::newRow("euro symbol") << 2400.0 << OptString("EUR") << 1 << "€2.4k";
    QTest::newRow("yen symbol") << 2400.0 << OptString("JPY") << 1 << "¥2.4k";
    QTest::newRow("canadian prefix") << 2400.0 << OptString("CAD") << 1 << "CA$2.4k";
    QTest::newRow("negative millions, half up") << -1250000.0 << OptString() << 1 << "-1.3M";
    QTest::newRow("negative money puts sign before symbol") << -2400.0 << OptString("USD") << 1 << "-$2.4k";
    QTest::newRow("trailing zero dropped") << 5000.0 << OptString() << 1 << "5k";
    QTest::newRow("no fraction digits, half up") << 2500.0 << OptString() << 0 << "3k";
    QTest::newRow("two digits") << 1234567.0 << OptString() << 2 << "1.23M";
    QTest::newRow("billions") << 1500000000.0 << OptString() << 1 << "1.5B";
    QTest::newRow("trillions") << 2e12 << OptString() << 1 << "2T";
    QTest::newRow("below a thousand is plain") << 999.0 << OptString() << 1 << "999";
    QTest::newRow("empty code means no symbol") << 2400.0 << OptString("") << 1 << "2.4k";
}

void tst_LocalScope::compactTexts()
{
    QFETCH(double, value);
    QFETCH(OptString, currency);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    QCOMPARE(compactText(value, currency, digits), expected);
}

void tst_LocalScope::formatterStyles_data()
{
    QTest::addColumn<OptString>("currency");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<double>("value");
    QTest::addColumn<OptString>("expected");

    QTest::newRow("decimal groups thousands") << OptString() << 0 << 0 << 1234567.0 << OptString("1,234,567");
    QTest::newRow("decimal half up, not to even") << OptString() << 0 << 0 << 2.5 << OptString("3");
    QTest::newRow("decimal negative half away from zero") << OptString() << 0 << 0 << -2.5 << OptString("-3");
    QTest::newRow("decimal fixed digits") << OptString() << 2 << 2 << 3.2100000001 << OptString("3.21");
    QTest::newRow("decimal min below max trims zeros") << OptString() << 0 << 2 << 45.5 << OptString("45.5");
    QTest::newRow("dollars") << OptString("USD") << 2 << 2 << 1234.5 << OptString("$1,234.50");
    QTest::newRow("dollars whole") << OptString("usd") << 0 << 0 << 1234.5 << OptString("$1,235");
    QTest::newRow("negative dollars") << OptString("USD") << 0 << 0 << -300.0 << OptString("-$300");
    QTest::newRow("pounds") << OptString("GBP") << 0 << 0 << 12.0 << OptString("£12");
    QTest::newRow("unknown but well-formed code")
        << OptString("XYZ") << 0 << 0 << 12.0 << OptString("XYZ\u00a012");
    QTest::newRow("malformed code gives no text") << OptString("DOLLARS") << 0 << 0 << 12.0 << OptString();
}

void tst_LocalScope::formatterStyles()
{
    QFETCH(OptString, currency);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(double, value);
    QFETCH(OptString, expected);
    QCOMPARE(formatter(currency, min, max)->string(value), expected);
}

void tst_LocalScope::formatterIsSharedAcrossThreads()
{
    // Every thread asking for the same settings gets the one cached instance, also the lower-case code.
    const QList<int> runs(64, 0);
    const auto got =
        QtConcurrent::blockingMapped(runs, [](int) { return formatter(QStringLiteral("eur"), 1, 1); });
    const auto first = formatter(QStringLiteral("EUR"), 1, 1);
    for (const auto &formatterOfRun : got)
        QCOMPARE(formatterOfRun.get(), first.get());
    QCOMPARE(first->string(3.25), OptString("€3.3"));
    QVERIFY(formatter(QStringLiteral("EUR"), 2, 2) != first);
}

void tst_LocalScope::currencyMinorUnits_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<int>("digits");

    QTest::newRow("dollar") << "USD" << 2;
    QTest::newRow("yen, lower case") << "jpy" << 0;
    QTest::newRow("dinar") << "KWD" << 3;
    QTest::newRow("unknown") << "XYZ" << 2;
}

void tst_LocalScope::currencyMinorUnits()
{
    QFETCH(QString, currency);
    QFETCH(int, digits);
    QCOMPARE(currencyDigits(currency), digits);
}

void tst_LocalScope::cellTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<OptDouble>("value");
    QTest::addColumn<OptString>("currency");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no value") << "spend" << OptDouble() << OptString("USD") << "—";
    QTest::newRow("roas stored below half")
        << "funnel_fe_roas" << OptDouble(1.005) << OptString("USD") << "1.00x";
    QTest::newRow("any _roas key") << "campaign_roas" << OptDouble(3.215) << OptString() << "3.21x";
    QTest::newRow("ascension") << "ascension" << OptDouble(12.5) << OptString("USD") << "13%";
    QTest::newRow("ctr") << "ctr" << OptDouble(1.2345) << OptString("USD") << "1.23%";
    QTest::newRow("count half up") << "leads" << OptDouble(12.5) << OptString("USD") << "13";
    QTest::newRow("count grouped") << "impressions" << OptDouble(1234567.0) << OptString("USD")
                                   << "1,234,567";
    QTest::newRow("any _sales key is a count")
        << "funnel_fe_sales" << OptDouble(8.0) << OptString("USD") << "8";
    QTest::newRow("small dollars keep cents") << "spend" << OptDouble(45.5) << OptString("USD") << "$45.50";
    QTest::newRow("large dollars drop cents") << "spend" << OptDouble(1234.5) << OptString("USD") << "$1,235";
    QTest::newRow("100 is large") << "cpl" << OptDouble(100.4) << OptString("USD") << "$100";
    QTest::newRow("yen between 0 and 2 digits") << "spend" << OptDouble(45.5) << OptString("JPY") << "¥45.5";
    QTest::newRow("yen whole") << "spend" << OptDouble(45.0) << OptString("JPY") << "¥45";
    QTest::newRow("no currency is decimal") << "cpc" << OptDouble(45.5) << OptString() << "45.5";
    QTest::newRow("negative money") << "net_cac" << OptDouble(-10.0) << OptString("USD") << "-$10.00";
    QTest::newRow("malformed currency is empty") << "spend" << OptDouble(5.0) << OptString("DOLLARS") << "";
}

void tst_LocalScope::cellTexts()
{
    QFETCH(QString, key);
    QFETCH(OptDouble, value);
    QFETCH(OptString, currency);
    QFETCH(QString, expected);
    QCOMPARE(format(key, value, currency), expected);
}

QTEST_GUILESS_MAIN(tst_LocalScope)
#include "tst_LocalScope.moc"

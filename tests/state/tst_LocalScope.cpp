/*
 * Pins down in table-driven Qt tests how a payload from the service is narrowed locally to a set
 * of selected accounts, and how the numbers in it become text. The low-level cases cover rounding,
 * compact amounts, cached locale-style formatters and single cells; the next ones cover a template
 * line, tiles, column values and one row of cells. The last group runs the whole chain through
 * apply, scope and recolor on the payload built by servicePayload. A result that cannot be
 * computed locally is expected as an empty optional for the complete piece, not as a partly filled
 * one. Cached formatters outlive a single test, so the tests compare instances by pointer while
 * holding shared pointers to them.
 */
#include "state/FormatterCache.h"
#include "state/LocalScope.h"
#include "state/NumberFormatter.h"

#include <QtTest>
#include <thread>
#include <vector>

using namespace LocalScope;

using OptString = std::optional<QString>;
using OptDouble = std::optional<double>;
using Counts = QList<Payload::AccountCounts>;
using Row = SourcesTablePayload::Row;
using Cell = SourcesTablePayload::Cell;
using Mutation = std::function<void(std::optional<Payload> &)>;

namespace {

// What `work` gives on each of `count` threads started together. Plain threads rather than
// QtConcurrent, whose map-reduce bookkeeping synchronises inside QtConcurrent where ThreadSanitizer
// cannot see it: its reports would bury the locking these tests are about.
template <typename F> auto onThreads(int count, F work)
{
    // Sized before any thread starts, so the vector does not reallocate while threads write and
    // each thread touches just its own element. The result type must be default-constructible, and
    // must not be bool: vector<bool> packs neighbours into one word, which would turn separate
    // writes into a race.
    std::vector<decltype(work())> results(count);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while the threads run.
    // Capturing results and work by reference is fine since both outlive the joins below.
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&results, &work, i] { results[i] = work(); });
    // The joins must come before the results are read: they make the writes of the threads visible
    // here, and a std::thread destroyed while still joinable ends the program.
    for (std::thread &thread : threads)
        thread.join();
    return QList<decltype(work())>(results.begin(), results.end());
}

// Leads, appointments and shows are what the line tokens sum over the picked accounts. Passing
// std::nullopt makes a count unknown, which is different from the default of 0.
Payload::AccountCounts counts(OptDouble leads, OptDouble appts = 0.0, OptDouble shows = 0.0)
{
    return {QStringLiteral("acc"), 0.0, leads, appts, shows};
}

// Chosen for round results: 7704 / 2400 is a ROAS of 3.21, 2400 / 8 a cost per sale of 300, and
// 7704 - 2400 a profit of 5304.
const FrontEnd sample{2400, 7704, 8, QStringLiteral("USD")};

// Metrics of one row as JSON, with the fields the narrowing tests don't vary fixed at 0. The keys
// addToCarts and dms are left out altogether, so a row also shows that metrics parse without them.
QString metricsJson(double spend, double leads, double feRevenue, double feSales)
{
    // arg() writes a double with six significant digits by default, so whole amounts up to 999999
    // arrive exactly; a larger one could lose digits before it reaches the parser.
    return QString::fromUtf8(
               R"json({"spend":%1,"impressions":0,"clicks":0,"linkClicks":0,"landingPageViews":0,"leads":%2,)json"
               R"json("appointments":0,"feRevenue":%3,"feSales":%4,"beRevenue":0,"beSales":0,"feAscended":0,)json"
               R"json("customers":0})json")
        .arg(spend)
        .arg(leads)
        .arg(feRevenue)
        .arg(feSales);
}

// A workspace with accounts A and B as the service sends it: Meta runs both, Google only B, TikTok
// only A; "Organic" has a campaign whose id merely looks like an account's.
Payload servicePayload()
{
    // The five metric blocks go in through one arg() call with several strings, which replaces the
    // markers in a single pass. Marker %2 is used twice on purpose: the Organic campaign carries
    // the same metrics as account A under Meta, so counting it by mistake would change the totals.
    // The \n in the template stays a JSON escape because the literal is raw.
    const QString json =
        QString::fromUtf8(R"json({
  "text": "$650 ($59/11) 1.85x", "lines": ["$650 ($59/11)", "1.85x"],
  "template": "{spend} ({cac}/{sales})\n{roas.2}x • {leads} leads", "timeframe": "last_7",
  "dashboard": {
    "workspaceName": "Acme", "timeframe": "Last 7 days", "timeframeKey": "last_7", "asset": "a1", "partial": false,
    "timeframes": [{"key": "last_7", "label": "Last 7 days"}],
    "tiles": [
      {"key": "spend", "label": "Spend", "value": "$650", "accent": true,
       "delta": {"kind": "change", "direction": "up", "percent": 12.5, "tone": "neutral", "from": "$578"}},
      {"key": "funnel_fe_roas", "label": "FE ROAS", "value": "1.85x", "accent": false},
      {"key": "funnel_fe_cac", "label": "CAC", "value": "$59", "caption": "per sale", "accent": false},
      {"key": "sales", "label": "Sales", "value": "11", "accent": false},
      {"key": "activeCampaigns", "label": "Campaigns", "value": "9", "accent": false}
    ],
    "rows": [{"id": "c1", "name": "Spring", "active": true, "spend": "$650", "revenue": "$1.2k", "roas": "1.85x"}],
    "sources": {"columns": [{"key": "spend", "label": "Spend"}], "rows": [], "totals": ["$650"]},
    "sourcesTable": {
      "fromDay": "2024-03-08", "toDay": "2024-03-14", "currency": "USD", "maturing": false,
      "funnel": {"frontEndAvailable": true, "backEndAvailable": false},
      "groups": [
        {"key": "ads", "label": "Ads", "columns": [{"key": "spend", "label": "Spend"}, {"key": "cpl", "label": "CPL"}],
         "collapsed": ["spend"]},
        {"key": "fe", "label": "Front End", "stage": "frontEnd",
         "columns": [{"key": "funnel_fe_revenue", "label": "Revenue"}, {"key": "funnel_fe_roas", "label": "ROAS"}],
         "collapsed": ["funnel_fe_roas"]},
        {"key": "be", "label": "Back End", "stage": "backEnd", "columns": [{"key": "funnel_be_roas", "label": "ROAS"}],
         "collapsed": []},
        {"key": "ov", "label": "ALL", "columns": [{"key": "net_cac", "label": "Net CAC"}], "collapsed": []}
      ],
      "rows": [
        {"id": "meta", "name": "Meta", "kind": "platform", "metrics": %1,
         "cells": {"spend": {"text": "$400", "tone": "success", "value": 400}},
         "children": [
           {"id": "account:A", "name": "Acme US", "kind": "account", "cells": {}, "metrics": %2},
           {"id": "account:B", "name": "Acme EU", "kind": "account", "cells": {}, "metrics": %3}]},
        {"id": "google", "name": "Google", "kind": "platform", "cells": {},
         "children": [{"id": "account:B", "name": "Acme EU", "kind": "account", "cells": {}, "metrics": %4}]},
        {"id": "organic", "name": "Organic", "kind": "channel", "cells": {},
         "children": [{"id": "account:A", "name": "Campaign A", "kind": "campaign", "cells": {}, "metrics": %2}]},
        {"id": "rest", "name": "Other", "kind": "rest", "cells": {}},
        {"id": "tiktok", "name": "TikTok", "kind": "platform", "cells": {},
         "children": [{"id": "account:A", "name": "Acme US", "kind": "account", "cells": {}, "metrics": %5}]}
      ],
      "totals": {"id": "totals", "name": "Total", "kind": "total", "cells": {"spend": {"text": "$650"}}},
      "columnOptions": [{"key": "cpl", "label": "CPL", "group": "ads"}],
      "picked": ["spend", "cpl"]
    },
    "compact": false,
    "byAccount": [{"id": "A", "activeCampaigns": 3, "leads": 40, "appts": 4, "shows": 2},
                  {"id": "B", "activeCampaigns": 6, "leads": 25}],
    "comparedTo": "Mar 1 – Mar 7"
  }
})json")
            .arg(metricsJson(400, 30, 450, 8), metricsJson(100, 10, 150, 5), metricsJson(300, 20, 300, 3),
                 metricsJson(200, 15, 100, 1), metricsJson(50, 5, 25, 2));
    // Goes through the real parser instead of filling the structs by hand, so the narrowing tests
    // also depend on the JSON keys being read correctly.
    return Payload::fromJson(json.toUtf8());
}

// Shortens the mutations below. The payload, its dashboard and its sources table must all be
// present, as dereferencing an empty optional is undefined behaviour; the mutations that remove
// one of them therefore don't use this helper.
SourcesTablePayload &table(std::optional<Payload> &payload)
{
    return *payload->dashboard->sourcesTable;
}

// The value "old" matches no expected text, so a tile whose value was not replaced shows up in the
// comparison. Caption and delta are left as a new tile has them.
Payload::Tile tile(const QString &key)
{
    Payload::Tile tile;
    tile.key = key;
    tile.label = key;
    tile.value = QStringLiteral("old");
    return tile;
}

// The defaults describe a cell with text alone, which is what most narrowed columns are expected
// to hold; the ROAS cells add a tone and the raw number.
Cell cell(const QString &text, OptString tone = {}, OptDouble value = {})
{
    return {text, tone, value};
}

// Account ids here are bare, whereas the child rows carry them with the prefix "account:".
const QSet<QString> onlyA{QStringLiteral("A")};

} // namespace

// Qt Test pairs a slot with the slot of the same name plus _data and runs it once per row.
// Renaming one of a pair without the other leaves QFETCH without its columns. Slots without such a
// partner run once.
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
    void formatterCacheBuildsOncePerKey();
    void currencyMinorUnits_data();
    void currencyMinorUnits();
    void cellTexts_data();
    void cellTexts();
    void lineTokens_data();
    void lineTokens();
    void tileValues_data();
    void tileValues();
    void columnValues_data();
    void columnValues();
    void cellsOfOneRow_data();
    void cellsOfOneRow();
    void applyNarrowsToSelectedAccounts();
    void applyWithNoMatchingAccount();
    void applyRefusals_data();
    void applyRefusals();
    void applyKeepsGoing_data();
    void applyKeepsGoing();
    void applyOnManyThreads();
    void scopeKeepsExactlyTheSelectedChildren();
    void recolorTones();
};

void tst_LocalScope::jsFixedRounding_data()
{
    // The column types must match what the rows stream in exactly, which is why optional values
    // are spelled out as OptString(...) or OptDouble(...) in the tables below. Plain string
    // literals are the exception: Qt Test turns them into QString.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");

    // Binary fractions stored just below the half round down, as toFixed does.
    QTest::newRow("1.005 is stored below") << 1.005 << 2 << "1.00";
    QTest::newRow("9.995 is stored below") << 9.995 << 2 << "9.99";
    QTest::newRow("10.235 is stored below") << 10.235 << 2 << "10.23";
    QTest::newRow("1.45 is stored below") << 1.45 << 1 << "1.4";
    QTest::newRow("1.55 is stored above") << 1.55 << 1 << "1.6";
    // 0.125 and 2.5 are exact in binary, so these are true ties, and they go up. Rounding to even
    // would give 0.12 and 2.
    QTest::newRow("exact half 0.125") << 0.125 << 2 << "0.13";
    QTest::newRow("exact half 2.5") << 2.5 << 0 << "3";
    QTest::newRow("negative half away from zero") << -2.5 << 0 << "-3";
    // A carry can lengthen the integer part: 99.5 becomes 100, and 9.96 with one digit becomes
    // 10.0, still with its fraction digit.
    QTest::newRow("carry through nines") << 99.5 << 0 << "100";
    QTest::newRow("carry into the integer") << 9.96 << 1 << "10.0";
    // The sign follows from the value being less than zero before rounding. -0.001 is, so it keeps
    // the minus although its digits are all 0; -0.0 is not less than zero and gets none.
    QTest::newRow("negative rounds to zero keeps sign") << -0.001 << 2 << "-0.00";
    QTest::newRow("negative zero has no sign") << -0.0 << 2 << "0.00";
    QTest::newRow("zero") << 0.0 << 0 << "0";
    QTest::newRow("below half") << 0.49 << 0 << "0";
    QTest::newRow("pads with zeros") << 3.0 << 3 << "3.000";
    // Here the result departs from JavaScript, whose toFixed switches to exponent notation from
    // 1e21 on.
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
    // 1.25 million is a tie at one digit and goes away from zero, giving -1.3M; rounding to even
    // would give -1.2M.
    QTest::newRow("negative millions, half up") << -1250000.0 << OptString() << 1 << "-1.3M";
    QTest::newRow("negative money puts sign before symbol") << -2400.0 << OptString("USD") << 1 << "-$2.4k";
    // The digit count is an upper limit in compact text: 5.0k is cut to 5k, unlike jsFixed, which
    // pads.
    QTest::newRow("trailing zero dropped") << 5000.0 << OptString() << 1 << "5k";
    QTest::newRow("no fraction digits, half up") << 2500.0 << OptString() << 0 << "3k";
    QTest::newRow("two digits") << 1234567.0 << OptString() << 2 << "1.23M";
    QTest::newRow("billions") << 1500000000.0 << OptString() << 1 << "1.5B";
    QTest::newRow("trillions") << 2e12 << OptString() << 1 << "2T";
    QTest::newRow("below a thousand is plain") << 999.0 << OptString() << 1 << "999";
    // 999950 is 999.95 thousand, which rounds to 1000.0 at one digit. The unit has to be settled
    // with that rounding in mind, otherwise the text would read 1000k.
    QTest::newRow("rounding up across a magnitude") << 999950.0 << OptString() << 1 << "1M";
    // A currency that is present but empty behaves like an absent one and doesn't fail.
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
    // A tie again, chosen because rounding to even is a common default of number formatters and
    // would give 2 here. The whole-dollar row works the same way: 1234.5 must give $1,235, not
    // $1,234.
    QTest::newRow("decimal half up, not to even") << OptString() << 0 << 0 << 2.5 << OptString("3");
    QTest::newRow("decimal negative half away from zero") << OptString() << 0 << 0 << -2.5 << OptString("-3");
    QTest::newRow("decimal fixed digits") << OptString() << 2 << 2 << 3.2100000001 << OptString("3.21");
    // With 0 to 2 digits 45.5 stays 45.5, while a fixed 2 would print 45.50. The cell texts for
    // yen and for a missing currency rely on this range.
    QTest::newRow("decimal min below max trims zeros") << OptString() << 0 << 2 << 45.5 << OptString("45.5");
    QTest::newRow("dollars") << OptString("USD") << 2 << 2 << 1234.5 << OptString("$1,234.50");
    QTest::newRow("dollars whole") << OptString("usd") << 0 << 0 << 1234.5 << OptString("$1,235");
    QTest::newRow("negative dollars") << OptString("USD") << 0 << 0 << -300.0 << OptString("-$300");
    QTest::newRow("pounds") << OptString("GBP") << 0 << 0 << 12.0 << OptString("£12");
    // An unknown code of three letters is printed itself, followed by a no-break space. The escape
    // takes exactly four hex digits, so the 12 after it is the number.
    QTest::newRow("unknown but well-formed code")
        << OptString("XYZ") << 0 << 0 << 12.0 << OptString("XYZ\u00a012");
    // The formatter object still exists for a malformed code, as the test dereferences it; it is
    // its string() that yields nothing.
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
    const auto got = onThreads(64, [] { return formatter(QStringLiteral("eur"), 1, 1); });
    // Asked for in upper case after the threads used lower case, so equal pointers prove that the
    // code is normalised before it becomes part of the cache key.
    const auto first = formatter(QStringLiteral("EUR"), 1, 1);
    // The list holds shared pointers, so the instances stay alive and an equal address can't come
    // from memory that was freed and used again.
    for (const auto &formatterOfRun : got)
        QCOMPARE(formatterOfRun.get(), first.get());
    // 3.25 is exact in binary, hence a tie: half up gives 3.3, to even would give 3.2.
    QCOMPARE(first->string(3.25), OptString("€3.3"));
    // The digit limits belong to the key too. Without them, one caller's two-digit request could
    // be answered by a formatter with one digit.
    QVERIFY(formatter(QStringLiteral("EUR"), 2, 2) != first);
}

void tst_LocalScope::formatterCacheBuildsOncePerKey()
{
    // A cache of its own with room for two entries, so the third key forces one out and the
    // process-wide formatters don't disturb the counts.
    FormatterCache cache(2);
    // Atomic because the builder runs on whichever thread misses first, and would run on several
    // at once if the cache failed. Relaxed order is enough: the joins in onThreads already order
    // the increments before the reads.
    QAtomicInt builds;
    const auto build = [&] {
        builds.fetchAndAddRelaxed(1);
        return std::make_shared<const NumberFormatter>(std::nullopt);
    };

    // Many threads missing the same key together still build it once.
    const auto got = onThreads(64, [&] { return cache.get(QStringLiteral("a"), build); });
    // The count catches a cache that builds twice and then throws one away; comparing the pointers
    // alone would not.
    QCOMPARE(builds.loadRelaxed(), 1);
    for (const auto &formatterOfRun : got)
        QCOMPARE(formatterOfRun.get(), got.first().get());

    // Past its capacity the cache lets entries go; a dropped one is built again on the next request.
    cache.get(QStringLiteral("b"), build);
    // Requests so far went a, b, c. With two places, a is both the first inserted and the least
    // recently requested, so it is the one expected to be gone.
    cache.get(QStringLiteral("c"), build);
    QCOMPARE(builds.loadRelaxed(), 3);
    const auto rebuilt = cache.get(QStringLiteral("a"), build);
    QCOMPARE(builds.loadRelaxed(), 4);
    // The comparison means something because got still owns the first instance, so the new one
    // can't sit at the same address.
    QVERIFY(rebuilt != got.first());
    // A hit: the same instance comes back and the count below stays at 4, so the rebuilt entry was
    // really stored.
    QCOMPARE(cache.get(QStringLiteral("a"), build), rebuilt);
    QCOMPARE(builds.loadRelaxed(), 4);
}

void tst_LocalScope::currencyMinorUnits_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<int>("digits");

    QTest::newRow("dollar") << "USD" << 2;
    QTest::newRow("yen, lower case") << "jpy" << 0;
    QTest::newRow("dinar") << "KWD" << 3;
    // Two digits are the fallback for a code that isn't known, and equally for the wrongly shaped
    // ones below.
    QTest::newRow("unknown") << "XYZ" << 2;
    // ICU reads three letters whatever the length: a longer code must not pass for its first three.
    QTest::newRow("longer code") << "JPYX" << 2;
    // Too short to be a code, so it gets the fallback of 2 and not the 0 digits of the yen.
    QTest::newRow("shorter code") << "JP" << 2;
    QTest::newRow("not letters") << "¥¥¥" << 2;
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

    // A missing value is a dash whatever the column, before the key or the currency matters.
    QTest::newRow("no value") << "spend" << OptDouble() << OptString("USD") << "—";
    // Ratios are rounded as toFixed does, on the exact binary value: 1.005 is stored just below
    // the half, so the cell reads 1.00x.
    QTest::newRow("roas stored below half")
        << "funnel_fe_roas" << OptDouble(1.005) << OptString("USD") << "1.00x";
    // Columns are recognised by the ending of the key, so a new key ending in _roas or _sales gets
    // its style without being listed.
    QTest::newRow("any _roas key") << "campaign_roas" << OptDouble(3.215) << OptString() << "3.21x";
    QTest::newRow("ascension") << "ascension" << OptDouble(12.5) << OptString("USD") << "13%";
    QTest::newRow("ctr") << "ctr" << OptDouble(1.2345) << OptString("USD") << "1.23%";
    QTest::newRow("count half up") << "leads" << OptDouble(12.5) << OptString("USD") << "13";
    QTest::newRow("count grouped") << "impressions" << OptDouble(1234567.0) << OptString("USD")
                                   << "1,234,567";
    QTest::newRow("any _sales key is a count")
        << "funnel_fe_sales" << OptDouble(8.0) << OptString("USD") << "8";
    // Below 100 money keeps two digits, from 100 on it has none: 45.5 gives $45.50, 1234.5 gives
    // $1,235. The net CAC row shows that a small negative amount counts as small.
    QTest::newRow("small dollars keep cents") << "spend" << OptDouble(45.5) << OptString("USD") << "$45.50";
    QTest::newRow("large dollars drop cents") << "spend" << OptDouble(1234.5) << OptString("USD") << "$1,235";
    QTest::newRow("100 is large") << "cpl" << OptDouble(100.4) << OptString("USD") << "$100";
    // Cells use 0 to 2 digits for yen, so the half yen is shown. Tiles differ: they round to the
    // minor unit of the currency and give ¥46 for the same amount.
    QTest::newRow("yen between 0 and 2 digits") << "spend" << OptDouble(45.5) << OptString("JPY") << "¥45.5";
    QTest::newRow("yen whole") << "spend" << OptDouble(45.0) << OptString("JPY") << "¥45";
    QTest::newRow("no currency is decimal") << "cpc" << OptDouble(45.5) << OptString() << "45.5";
    QTest::newRow("negative money") << "net_cac" << OptDouble(-10.0) << OptString("USD") << "-$10.00";
    // The formatter gives no text for such a code, and the cell turns that into an empty string,
    // not the dash that stands for a missing value.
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

void tst_LocalScope::lineTokens_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<OptString>("timeframe");
    QTest::addColumn<FrontEnd>("fe");
    QTest::addColumn<Counts>("picked");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<OptString>("expected");

    // Covers the three kinds of token: money, a count, and a ratio with its own number of digits.
    // The x after the last token is plain text of the template.
    const QString sales = QStringLiteral("{spend} ({cac}/{sales}) {roas.2}x");
    const OptString week = QStringLiteral("last_7");
    const FrontEnd noCurrency{2400, 7704, 8, std::nullopt};
    // An optional that holds a null string, so it does have a value. It must be treated like
    // noCurrency, which a check of has_value() alone would miss.
    const FrontEnd emptyCurrency{2400, 7704, 8, QString()};
    const FrontEnd loss{2400, 1000, 8, QStringLiteral("USD")};
    const FrontEnd nothing{0, 0, 0, QStringLiteral("USD")};
    const FrontEnd round{1000, 999, 8, QStringLiteral("EUR")};
    const Counts none;

    QTest::newRow("compact") << sales << week << sample << none << true << OptString("$2.4k ($300/8) 3.21x");
    QTest::newRow("full") << sales << week << sample << none << false << OptString("$2,400 ($300/8) 3.21x");
    // Exactly 1000 goes compact and 999 doesn't.
    QTest::newRow("compact threshold is inclusive")
        << "{spend} {revenue}" << week << round << none << true << OptString("€1k €999");
    // 1000 - 2400 is -1400, so the size is judged without the sign: a plain comparison with 1000
    // would leave -$1,400.
    QTest::newRow("negative compact money")
        << "{profit}" << week << loss << none << true << OptString("-$1.4k");
    QTest::newRow("compact money digits")
        << "{spend.2}" << week << FrontEnd{12345, 0, 0, "USD"} << none << true << OptString("$12.35k");
    // The leads of the picked accounts are summed first and divided once: 2400 / (50 + 8) = 41.38,
    // shown as $41. Averaging the costs of the accounts would give another number.
    QTest::newRow("cost per lead") << "{cpl.0}" << week << sample << Counts{counts(50), counts(8)} << false
                                   << OptString("$41");
    QTest::newRow("cost per lead without leads")
        << "{cpl.0}" << week << sample << Counts{counts(0)} << false << OptString("$0");
    // In a line a division by zero reads 0, whereas tiles and table cells show a dash for it.
    QTest::newRow("ratios and costs of nothing read 0")
        << "{roas} {cac} {cpa}" << week << nothing << Counts{counts(1, 0)} << false
        << OptString("0.00 $0 $0");
    // Appointments are 10 + 4 and shows 3 + 2, so the cost per appointment is 2400 / 14 = 171.43.
    QTest::newRow("appointments and shows")
        << "{cpa}/{appts} {shows}" << week << sample << Counts{counts(0, 10, 3), counts(0, 4, 2)} << false
        << OptString("$171/14 5");
    QTest::newRow("ratio digits") << "{roas.0}x {roas.4}x" << week << sample << none << false
                                  << OptString("3x 3.2100x");
    // Two kinds of failure are kept apart. A token that isn't in the grammar, such as a digit
    // count of 7 or a variant that spend doesn't have, is left in the text as it stands and the
    // rest of the line is still rendered.
    QTest::newRow("tokens outside the grammar's sets stay")
        << "{roas.7} {foo} {roas@paid} {spend@fe} {spend:last_5}" << week << sample << none << false
        << OptString("{roas.7} {foo} {roas@paid} {spend@fe} {spend:last_5}");
    QTest::newRow("text that is no token stays")
        << "{Spend} { spend} {roas.22} {spend" << week << sample << none << false
        << OptString("{Spend} { spend} {roas.22} {spend");
    QTest::newRow("period of the payload")
        << "{spend:last_7}" << week << sample << none << false << OptString("$2,400");
    // The second kind: the token is well-formed but its numbers are not in this payload, so there
    // is no line at all, even though {spend} could have been filled in.
    QTest::newRow("period of another payload gives up")
        << "{spend} {roas:last_30}" << week << sample << none << false << OptString();
    // These three variants can be computed from the front-end totals alone and give the same
    // numbers as the plain tokens.
    QTest::newRow("local variants") << "{roas@fe.2}x {revenue@dashboard} {profit@attributed}" << week
                                    << sample << none << false << OptString("3.21x $7,704 $5,304");
    QTest::newRow("service-only variant gives up")
        << "{spend} {roas@meta}" << week << sample << none << false << OptString();
    // One unknown count spoils the sum, because 5 would look like a complete total. It matters
    // just for tokens that use it, as the next row shows.
    QTest::newRow("a missing count gives up")
        << "{leads}" << week << sample << Counts{counts(5), counts(std::nullopt)} << false << OptString();
    QTest::newRow("a missing count not used")
        << "{spend}" << week << sample << Counts{counts(5), counts(std::nullopt)} << false
        << OptString("$2,400");
    QTest::newRow("missing shows give up")
        << "{shows}" << week << sample << Counts{counts(5, 1, std::nullopt)} << false << OptString();
    QTest::newRow("no picked accounts count 0")
        << "{leads}" << week << sample << none << false << OptString("0");
    // Without a currency, money tokens and also the ratio read as this text; the count still
    // renders. The x of the template follows directly, hence "unavailablex".
    QTest::newRow("currency unavailable")
        << "{spend} {roas.2}x {sales}" << week << noCurrency << none << false
        << OptString("Currency unavailable Currency unavailablex 8");
    QTest::newRow("empty currency is unavailable")
        << "{cac}" << week << emptyCurrency << none << false << OptString("Currency unavailable");
    // The order matters: 999.5 is first rounded to 1000 and then reaches the compact threshold.
    // Checking the threshold first would print 1,000.
    QTest::newRow("count rounds half up, then goes compact")
        << "{leads}" << week << sample << Counts{counts(999.5)} << true << OptString("1k");
    QTest::newRow("count just below stays whole")
        << "{leads}" << week << sample << Counts{counts(999.4)} << true << OptString("999");
    // Digits on a count have no effect in full form, since a count is whole; in compact form they
    // do, as the row below shows with 12.35k.
    QTest::newRow("count is grouped when not compact")
        << "{leads.3}" << week << sample << Counts{counts(12345)} << false << OptString("12,345");
    QTest::newRow("count compact digits")
        << "{leads.2}" << week << sample << Counts{counts(12345)} << true << OptString("12.35k");
    // QString() is null, not merely empty, and the test function takes that as "leave the template
    // unset".
    QTest::newRow("no template") << QString() << week << sample << none << false << OptString();
    // Without a timeframe there is no line, although this template names no period.
    QTest::newRow("no timeframe") << sales << OptString() << sample << none << false << OptString();
}

void tst_LocalScope::lineTokens()
{
    QFETCH(QString, templateText);
    QFETCH(OptString, timeframe);
    QFETCH(FrontEnd, fe);
    QFETCH(Counts, picked);
    QFETCH(bool, compact);
    QFETCH(OptString, expected);

    Payload payload;
    // Tests for null so that an unset template can be written in a plain QString column.
    if (!templateText.isNull()) payload.template_ = templateText;
    payload.timeframe = timeframe;
    QCOMPARE(line(payload, fe, picked, compact), expected);
}

void tst_LocalScope::tileValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<FrontEnd>("fe");
    QTest::addColumn<OptDouble>("activeCampaigns");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<OptString>("expected");

    // The currency defaults to dollars; passing std::nullopt removes it. Revenue and sales are 0,
    // as the rows using this look at spend, or at a division with no spend or no sales.
    const auto spend = [](double value, OptString currency = QStringLiteral("USD")) {
        return FrontEnd{value, 0, 0, currency};
    };

    QTest::newRow("spend") << "spend" << sample << OptDouble() << false << OptString("$2,400");
    QTest::newRow("spend compact") << "spend" << sample << OptDouble() << true << OptString("$2.4k");
    // Compact mode leaves amounts below 1000 alone, so the cents stay.
    QTest::newRow("small spend shows cents")
        << "spend" << spend(45.5) << OptDouble() << true << OptString("$45.50");
    QTest::newRow("small whole spend has no cents")
        << "spend" << spend(45) << OptDouble() << false << OptString("$45");
    // Wholeness is judged with a tolerance: a sum such as 44.999999999, off by floating-point
    // error, would otherwise read $45.00 instead of $45.
    QTest::newRow("nearly whole spend has no cents")
        << "spend" << spend(44.999999999) << OptDouble() << false << OptString("$45");
    QTest::newRow("spend of 100 has no cents")
        << "spend" << spend(100.5) << OptDouble() << false << OptString("$101");
    // Tile digits come from currencyDigits: 0 for yen, 3 for dinar in the next row, and 2 without
    // a currency.
    QTest::newRow("yen have no minor unit")
        << "spend" << spend(45.5, "JPY") << OptDouble() << false << OptString("¥46");
    QTest::newRow("dinar have three")
        << "spend" << spend(45.1234, "KWD") << OptDouble() << false << OptString("KWD\u00a045.123");
    QTest::newRow("no currency is decimal with two digits")
        << "spend" << spend(45.5, std::nullopt) << OptDouble() << false << OptString("45.50");
    QTest::newRow("negative revenue compact")
        << "revenue" << FrontEnd{0, -2400, 0, "USD"} << OptDouble() << true << OptString("-$2.4k");
    QTest::newRow("funnel revenue") << "funnel_fe_revenue" << sample << OptDouble() << false
                                    << OptString("$7,704");
    QTest::newRow("roas") << "roas" << sample << OptDouble() << true << OptString("3.21x");
    QTest::newRow("effective roas is a ratio")
        << "effectiveRoas" << sample << OptDouble() << false << OptString("3.21x");
    // A dash and not 0.00x, since without spend there is no ratio.
    QTest::newRow("roas without spend")
        << "funnel_blended_roas" << spend(0) << OptDouble() << false << OptString("—");
    QTest::newRow("crm sales are a count") << "crmSales" << sample << OptDouble() << false << OptString("8");
    QTest::newRow("sales round half up, then compact")
        << "funnel_fe_sales" << FrontEnd{0, 0, 999.5, "USD"} << OptDouble() << true << OptString("1k");
    QTest::newRow("sales grouped") << "sales" << FrontEnd{0, 0, 1234, "USD"} << OptDouble() << false
                                   << OptString("1,234");
    QTest::newRow("cac") << "funnel_fe_cac" << sample << OptDouble() << false << OptString("$300");
    QTest::newRow("cac without sales")
        << "funnel_blended_cac" << spend(10) << OptDouble() << false << OptString("—");
    // The number of campaigns is passed in separately, as FrontEnd doesn't hold it; a missing one
    // gives a dash and not a refusal.
    QTest::newRow("campaigns") << "activeCampaigns" << sample << OptDouble(12.4) << false << OptString("12");
    QTest::newRow("campaigns compact")
        << "activeCampaigns" << sample << OptDouble(1500) << true << OptString("1.5k");
    QTest::newRow("campaigns unknown")
        << "activeCampaigns" << sample << OptDouble() << false << OptString("—");
    // No local computation exists for these two keys, so the expected result is no tile list at
    // all.
    QTest::newRow("cac tile is the service's") << "cac" << sample << OptDouble() << false << OptString();
    QTest::newRow("leads tile is the service's") << "leads" << sample << OptDouble() << false << OptString();
}

void tst_LocalScope::tileValues()
{
    QFETCH(QString, key);
    QFETCH(FrontEnd, fe);
    QFETCH(OptDouble, activeCampaigns);
    QFETCH(bool, compact);
    QFETCH(OptString, expected);

    // The local variable hides the helper of the same name, which is why it is called as ::tile
    // here and below.
    Payload::Tile tile = ::tile(key);
    tile.caption = QStringLiteral("caption");
    tile.accent = true;
    // Caption, accent and delta are filled in so that the comparison further down notices if one
    // is lost.
    tile.delta =
        CardDelta{QStringLiteral("change"), QStringLiteral("up"), 4.0, std::nullopt, QStringLiteral("$1")};
    // The tile under test comes second, after one that can be computed, so a refusal is seen to
    // drop the complete list and not just the failing tile.
    const auto result = tiles({::tile("spend"), tile}, fe, activeCampaigns, compact);
    QCOMPARE(result.has_value(), expected.has_value());
    // From here on both optionals hold a value, so dereferencing expected is allowed.
    if (!result) return;
    QCOMPARE(result->size(), 2);
    // The expectation is the input tile with a new value: everything else must pass through
    // untouched.
    Payload::Tile wanted = tile;
    wanted.value = *expected;
    QCOMPARE(result->at(1), wanted);
    // No tiles to compute is a success with an empty list. value() throws if the result is a
    // refusal instead.
    QVERIFY(tiles({}, fe, activeCampaigns, compact).value().isEmpty());
}

void tst_LocalScope::columnValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<SourceMetrics>("metrics");
    QTest::addColumn<bool>("frontEnd");
    QTest::addColumn<bool>("backEnd");
    QTest::addColumn<OptDouble>("expected");

    // The numbers differ from one another so that a mix-up of fields changes the result: clicks
    // are 400 and link clicks 300, so a CTR of 2 proves that clicks are used. Add-to-carts and DMs
    // stay unset.
    SourceMetrics m;
    m.spend = 100;
    m.impressions = 20000;
    m.clicks = 400;
    m.linkClicks = 300;
    m.landingPageViews = 250;
    m.leads = 20;
    m.appointments = 8;
    m.feRevenue = 150;
    m.feSales = 5;
    m.beRevenue = 600;
    m.beSales = 3;
    m.feAscended = 2;
    m.customers = 6;
    // Copies the metrics and changes one field through a pointer to member. The pointer is auto
    // because the fields need not share one type.
    const auto with = [&](auto field, double value) {
        SourceMetrics changed = m;
        changed.*field = value;
        return changed;
    };
    const SourceMetrics noSpend = with(&SourceMetrics::spend, 0);

    QTest::newRow("spend") << "spend" << m << true << true << OptDouble(100);
    // For plain amounts and counts, 0 means nothing to show and gives no value, just like a
    // missing number.
    QTest::newRow("no spend") << "spend" << noSpend << true << true << OptDouble();
    QTest::newRow("impressions") << "impressions" << m << true << true << OptDouble(20000);
    QTest::newRow("no leads") << "leads" << with(&SourceMetrics::leads, 0) << true << true << OptDouble();
    QTest::newRow("add to carts missing") << "addToCarts" << m << true << true << OptDouble();
    QTest::newRow("add to carts 0") << "addToCarts" << with(&SourceMetrics::addToCarts, 0) << true << true
                                    << OptDouble();
    QTest::newRow("dms") << "dms" << with(&SourceMetrics::dms, 7) << true << true << OptDouble(7);
    // Cost per thousand impressions: 100 / 20000 * 1000 = 5.
    QTest::newRow("cpm") << "cpm" << m << true << true << OptDouble(5);
    QTest::newRow("cpm without spend") << "cpm" << noSpend << true << true << OptDouble();
    QTest::newRow("cpm without impressions")
        << "cpm" << with(&SourceMetrics::impressions, 0) << true << true << OptDouble();
    QTest::newRow("ctr") << "ctr" << m << true << true << OptDouble(2);
    QTest::newRow("ctr without clicks")
        << "ctr" << with(&SourceMetrics::clicks, 0) << true << true << OptDouble();
    QTest::newRow("cpc") << "cpc" << m << true << true << OptDouble(0.25);
    QTest::newRow("cpl") << "cpl" << m << true << true << OptDouble(5);
    QTest::newRow("cpl without leads")
        << "cpl" << with(&SourceMetrics::leads, 0) << true << true << OptDouble();
    QTest::newRow("cost per appointment") << "costPerAppointment" << m << true << true << OptDouble(12.5);
    QTest::newRow("cost per add to cart missing") << "costPerAddToCart" << m << true << true << OptDouble();
    QTest::newRow("cost per add to cart")
        << "costPerAddToCart" << with(&SourceMetrics::addToCarts, 4) << true << true << OptDouble(25);
    QTest::newRow("cost per dm of 0 dms")
        << "costPerDm" << with(&SourceMetrics::dms, 0) << true << true << OptDouble();
    // (150 + 600) / 6 customers = 125. Both flags are off here, which shows that this column
    // doesn't depend on them.
    QTest::newRow("ltv") << "sources_ltv" << m << false << false << OptDouble(125);
    QTest::newRow("ltv without customers")
        << "sources_ltv" << with(&SourceMetrics::customers, 0) << true << true << OptDouble();
    // 2 of 5 front-end sales is 40, a percentage. Here a 0 is a real answer and is kept; just the
    // missing divisor leaves the cell without a value.
    QTest::newRow("ascension") << "ascension" << m << true << true << OptDouble(40);
    QTest::newRow("ascension of none is shown")
        << "ascension" << with(&SourceMetrics::feAscended, 0) << true << true << OptDouble(0);
    QTest::newRow("ascension without sales")
        << "ascension" << with(&SourceMetrics::feSales, 0) << true << true << OptDouble();
    // Spend less front-end revenue, per front-end sale: (100 - 150) / 5 = -10. Negative means that
    // the front end earned more than it cost, and an exact 0 is shown as well.
    QTest::newRow("net cac") << "net_cac" << m << true << false << OptDouble(-10);
    QTest::newRow("net cac of 0 is shown")
        << "net_cac" << with(&SourceMetrics::spend, 150) << true << false << OptDouble(0);
    QTest::newRow("net cac without front end") << "net_cac" << m << false << true << OptDouble();
    QTest::newRow("net cac without sales")
        << "net_cac" << with(&SourceMetrics::feSales, 0) << true << true << OptDouble();
    QTest::newRow("fe revenue") << "funnel_fe_revenue" << m << true << false << OptDouble(150);
    QTest::newRow("fe revenue without front end") << "funnel_fe_revenue" << m << false << true << OptDouble();
    QTest::newRow("fe roas") << "funnel_fe_roas" << m << true << false << OptDouble(1.5);
    QTest::newRow("fe roas without spend") << "funnel_fe_roas" << noSpend << true << false << OptDouble();
    // Unlike net CAC, a ROAS of 0 counts as no value, so a source without revenue shows a dash and
    // not 0.00x.
    QTest::newRow("fe roas of no revenue")
        << "funnel_fe_roas" << with(&SourceMetrics::feRevenue, 0) << true << false << OptDouble();
    QTest::newRow("fe cac") << "funnel_fe_cac" << m << true << false << OptDouble(20);
    QTest::newRow("fe aov") << "funnel_fe_aov" << m << true << false << OptDouble(30);
    QTest::newRow("be roas") << "funnel_be_roas" << m << false << true << OptDouble(6);
    QTest::newRow("be roas without back end") << "funnel_be_roas" << m << true << false << OptDouble();
    QTest::newRow("be sales without back end") << "funnel_be_sales" << m << true << false << OptDouble();
    // Has no value even with both flags on, although back-end sales are there to divide by.
    QTest::newRow("be cac never") << "funnel_be_cac" << m << true << true << OptDouble();
    QTest::newRow("blended revenue") << "funnel_blended_revenue" << m << true << true << OptDouble(750);
    // A blended number needs both flags; adding up just the available half would look like a
    // complete total.
    QTest::newRow("blended revenue needs both")
        << "funnel_blended_revenue" << m << true << false << OptDouble();
    QTest::newRow("blended sales") << "funnel_blended_sales" << m << true << true << OptDouble(8);
    // Divides by the 6 customers, not by the 5 + 3 = 8 sales that the blended average order value
    // uses. The expectation is written as a division because optionals are compared exactly,
    // without the tolerance QCOMPARE has for plain doubles.
    QTest::newRow("blended cac per customer")
        << "funnel_blended_cac" << m << true << true << OptDouble(100.0 / 6);
    QTest::newRow("blended aov") << "funnel_blended_aov" << m << true << true << OptDouble(93.75);
    // The key is split at underscores and empty pieces are skipped, so doubled ones still name the
    // same column.
    QTest::newRow("empty pieces are dropped") << "funnel__fe__roas" << m << true << false << OptDouble(1.5);
    QTest::newRow("unknown measure") << "funnel_fe_ltv" << m << true << true << OptDouble();
    QTest::newRow("unknown key") << "cac" << m << true << true << OptDouble();
}

void tst_LocalScope::columnValues()
{
    QFETCH(QString, key);
    QFETCH(SourceMetrics, metrics);
    QFETCH(bool, frontEnd);
    QFETCH(bool, backEnd);
    QFETCH(OptDouble, expected);
    // The braces hold the front-end flag first and the back-end flag second; two bools swapped
    // here would compile without complaint.
    QCOMPARE(value(key, metrics, {frontEnd, backEnd}), expected);
}

void tst_LocalScope::cellsOfOneRow_data()
{
    QTest::addColumn<Baselines>("baselines");
    QTest::addColumn<OptString>("roasTone");

    QTest::newRow("no baselines judge against 1") << Baselines() << OptString("success");
    // A baseline counts for its own column key. Without one for this key, 1.2 is again judged
    // against 1.
    QTest::newRow("baseline for another funnel")
        << Baselines(QMap<QString, double>{{"funnel_be_roas", 2.0}}) << OptString("success");
    QTest::newRow("baseline above") << Baselines(QMap<QString, double>{{"funnel_fe_roas", 1.5}})
                                    << OptString("destructive");
    // Reaching the baseline is enough for success.
    QTest::newRow("baseline equal") << Baselines(QMap<QString, double>{{"funnel_fe_roas", 1.2}})
                                    << OptString("success");
}

void tst_LocalScope::cellsOfOneRow()
{
    QFETCH(Baselines, baselines);
    QFETCH(OptString, roasTone);

    SourcesTablePayload table;
    table.currency = QStringLiteral("USD");
    table.groups = {
        {"fe", "Front End", {}, {}, {{"funnel_fe_roas", "ROAS"}, {"cpl", "CPL"}}, {}},
        // A key shown twice gets one cell.
        {"ov", "ALL", {}, {}, {{"funnel_fe_roas", "ROAS"}, {"funnel_be_roas", "BE ROAS"}}, {}},
    };
    SourceMetrics m;
    m.spend = 100;
    m.leads = 20;
    m.feRevenue = 120;

    // The ROAS is 120 / 100 = 1.2 and is the one cell with a tone and a raw value, the others
    // carry text alone. CPL is 100 / 20. The back end is switched off in the call below, hence the
    // dash.
    const SourcesTablePayload::Cells expected = {
        {"funnel_fe_roas", cell("1.20x", roasTone, 1.2)},
        {"cpl", cell("$5.00")},
        {"funnel_be_roas", cell("—")},
        // Spend always has a cell, also when no section shows it.
        {"spend", cell("$100")},
    };
    QCOMPARE(cells(m, table, {true, false}, baselines), expected);
}

void tst_LocalScope::applyNarrowsToSelectedAccounts()
{
    const std::optional<Payload> service = servicePayload();
    // The baseline of 1.2 is picked to lie between the sources: Meta reaches 1.5 and TikTok 0.5,
    // while the total of 1.17 would pass against the default of 1 and fails against 1.2.
    const auto narrowed = apply(service, onlyA, QMap<QString, double>{{"funnel_fe_roas", 1.2}});
    QVERIFY(narrowed);

    // Front end of A over Meta and TikTok: spend 150, revenue 175, 7 sales, 40 leads.
    QCOMPARE(narrowed->text, OptString("$150 ($21/7)\n1.17x • 40 leads"));
    // The lines are the text split at its line breaks, so both stay in step.
    QCOMPARE(narrowed->lines, QStringList({"$150 ($21/7)", "1.17x • 40 leads"}));
    QCOMPARE(narrowed->template_, service->template_);
    QCOMPARE(narrowed->timeframe, service->timeframe);

    const auto &dashboard = *narrowed->dashboard;
    QStringList tileValues;
    for (const auto &tile : dashboard.tiles)
        tileValues.append(tile.value);
    // The CAC tile keeps cents (150 / 7 = 21.43) where the line above has $21. The 3 campaigns
    // come from the per-account counts of A, not from the table.
    QCOMPARE(tileValues, QStringList({"$150", "1.17x", "$21.43", "7", "3"}));
    // The comparison with the earlier period is passed on as the service sent it and not
    // recomputed for the selection.
    QCOMPARE(dashboard.tiles.at(0).delta, service->dashboard->tiles.at(0).delta);
    QCOMPARE(dashboard.tiles.at(2).caption, OptString("per sale"));
    // Campaign rows, the plain sources and the per-account counts are dropped. As apply refuses a
    // payload without those counts, a narrowed payload can't be narrowed again: a new selection
    // has to start from the service's payload.
    QVERIFY(dashboard.rows.isEmpty());
    QVERIFY(!dashboard.sources);
    QVERIFY(!dashboard.byAccount);
    QCOMPARE(dashboard.workspaceName, QStringLiteral("Acme"));
    QCOMPARE(dashboard.comparedTo, service->dashboard->comparedTo);
    QCOMPARE(dashboard.compact, std::optional<bool>(false));
    QCOMPARE(dashboard.timeframes, service->dashboard->timeframes);

    const auto &narrowedTable = *dashboard.sourcesTable;
    const auto &serviceTable = *service->dashboard->sourcesTable;
    // Two of five rows are left. Google has just B, the child of Organic has the right id but is a
    // campaign, and "rest" has no children.
    QCOMPARE(narrowedTable.rows.size(), 2);
    const Row &meta = narrowedTable.rows.at(0);
    const Row &tiktok = narrowedTable.rows.at(1);
    QCOMPARE(meta.id, QStringLiteral("meta"));
    QCOMPARE(tiktok.id, QStringLiteral("tiktok"));
    QVERIFY(meta.children);
    // The child is taken over whole, with its empty cells; fresh cells are computed for the source
    // row and the totals.
    QCOMPARE(*meta.children, QList<Row>({serviceTable.rows.at(0).children->at(0)}));
    // The row's own metrics stay the service's total of both accounts.
    QCOMPARE(meta.metrics, serviceTable.rows.at(0).metrics);
    QCOMPARE(meta.name, QStringLiteral("Meta"));

    // Computed from A alone: 100 / 10 leads, 150 / 100 and (100 - 150) / 5. The service's spend
    // cell of $400, with its tone and value, is replaced.
    const SourcesTablePayload::Cells metaCells = {
        {"spend", cell("$100")},
        {"cpl", cell("$10.00")},
        {"funnel_fe_revenue", cell("$150")},
        {"funnel_fe_roas", cell("1.50x", "success", 1.5)},
        {"funnel_be_roas", cell("—")},
        {"net_cac", cell("-$10.00")},
    };
    QCOMPARE(meta.cells, metaCells);
    QCOMPARE(tiktok.cells.value("funnel_fe_roas"), cell("0.50x", "destructive", 0.5));
    QCOMPARE(tiktok.cells.value("net_cac"), cell("$12.50"));

    // Ratios are taken from the summed metrics, not averaged over the rows: 150 / (10 + 5) = 10,
    // 175 / 150 = 1.17 and (150 - 175) / 7 = -3.57. These 15 leads come from the table, while the
    // line's 40 come from the per-account counts.
    const SourcesTablePayload::Cells totals = {
        {"spend", cell("$150")},
        {"cpl", cell("$10.00")},
        {"funnel_fe_revenue", cell("$175")},
        {"funnel_fe_roas", cell("1.17x", "destructive", 175.0 / 150)},
        {"funnel_be_roas", cell("—")},
        {"net_cac", cell("-$3.57")},
    };
    QCOMPARE(narrowedTable.totals.cells, totals);
    QCOMPARE(narrowedTable.totals.id, serviceTable.totals.id);

    // Putting the service's rows and totals back must give the service's table again, which proves
    // in one comparison that columns, days, picked keys and everything else were left alone.
    SourcesTablePayload rest = narrowedTable;
    rest.rows = serviceTable.rows;
    rest.totals = serviceTable.totals;
    QCOMPARE(rest, serviceTable);
}

void tst_LocalScope::applyWithNoMatchingAccount()
{
    // An unknown account isn't an error: the result is a valid payload with nothing in it.
    const auto narrowed = apply(servicePayload(), {QStringLiteral("Z")}, std::nullopt);
    QVERIFY(narrowed);
    QCOMPARE(narrowed->text, OptString("$0 ($0/0)\n0.00x • 0 leads"));
    const auto &table = *narrowed->dashboard->sourcesTable;
    QVERIFY(table.rows.isEmpty());
    // The six distinct column keys of the groups still get a cell in the totals.
    QCOMPARE(table.totals.cells.size(), 6);
    for (const auto &totalCell : table.totals.cells)
        QCOMPARE(totalCell, cell("—"));
    QStringList tileValues;
    for (const auto &tile : narrowed->dashboard->tiles)
        tileValues.append(tile.value);
    // Amounts and counts of nothing read 0 in the tiles, ratios read as a dash. The table above
    // shows a dash even for spend.
    QCOMPARE(tileValues, QStringList({"$0", "—", "—", "0", "0"}));
}

void tst_LocalScope::applyRefusals_data()
{
    // Each mutation spoils one thing in a fresh payload, so a row that fails names the
    // precondition that is no longer checked.
    QTest::addColumn<Mutation>("mutate");

    QTest::newRow("no payload") << Mutation([](auto &p) { p.reset(); });
    QTest::newRow("no dashboard") << Mutation([](auto &p) { p->dashboard.reset(); });
    QTest::newRow("partial") << Mutation([](auto &p) { p->dashboard->partial = true; });
    QTest::newRow("no sources table") << Mutation([](auto &p) { p->dashboard->sourcesTable.reset(); });
    QTest::newRow("no compact flag") << Mutation([](auto &p) { p->dashboard->compact.reset(); });
    QTest::newRow("no per-account counts") << Mutation([](auto &p) { p->dashboard->byAccount.reset(); });
    QTest::newRow("spend not fresh") << Mutation([](auto &p) { table(p).spendFreshnessUnavailable = true; });
    QTest::newRow("no funnel flags") << Mutation([](auto &p) { table(p).funnel.reset(); });
    // The key has the shape of a funnel column but its measure is unknown. One such column is
    // enough to refuse, instead of showing a column of dashes.
    QTest::newRow("a column outside the funnel measures") << Mutation([](auto &p) {
        table(p).groups[1].columns.append(SourcesTablePayload::Column{"funnel_fe_ltv", "LTV"});
    });
    QTest::newRow("a column only the service computes") << Mutation([](auto &p) {
        table(p).groups[0].columns.append(SourcesTablePayload::Column{"roas", "ROAS"});
    });
    // Row 4 is TikTok and its child is account A, which is selected. Leaving it out silently would
    // make the totals too low.
    QTest::newRow("a selected account without metrics")
        << Mutation([](auto &p) { (*table(p).rows[4].children)[0].metrics.reset(); });
    QTest::newRow("a tile outside the table")
        << Mutation([](auto &p) { p->dashboard->tiles.append(tile("cac")); });
    // The tiles and the table could still be computed here, but the result is all or nothing.
    QTest::newRow("a line only the service renders")
        << Mutation([](auto &p) { p->template_ = QStringLiteral("{spend} {roas@meta.2}x"); });
    QTest::newRow("no line template") << Mutation([](auto &p) { p->template_.reset(); });
}

void tst_LocalScope::applyRefusals()
{
    QFETCH(Mutation, mutate);
    std::optional<Payload> payload = servicePayload();
    // Checks first that the unchanged payload is accepted, so that the refusal below can come from
    // nothing but the mutation.
    QVERIFY(apply(payload, onlyA, std::nullopt));
    mutate(payload);
    QCOMPARE(apply(payload, onlyA, std::nullopt), std::nullopt);
}

void tst_LocalScope::applyKeepsGoing_data()
{
    QTest::addColumn<Mutation>("mutate");
    QTest::addColumn<QString>("campaigns");

    QTest::newRow("as sent") << Mutation([](auto &) {}) << "3";
    QTest::newRow("spend freshness known")
        << Mutation([](auto &p) { table(p).spendFreshnessUnavailable = false; }) << "3";
    // Row 1 is Google, whose child is account B. Its metrics aren't part of any sum for A, so
    // their absence doesn't matter.
    QTest::newRow("an unselected account without metrics")
        << Mutation([](auto &p) { (*table(p).rows[1].children)[0].metrics.reset(); }) << "3";
    // A missing campaign count costs one tile its number, whereas missing leads would refuse the
    // payload through the {leads} token of its template.
    QTest::newRow("a picked account without a campaign count")
        << Mutation([](auto &p) { (*p->dashboard->byAccount)[0].activeCampaigns.reset(); }) << "—";
    QTest::newRow("an unpicked account without a campaign count")
        << Mutation([](auto &p) { (*p->dashboard->byAccount)[1].activeCampaigns.reset(); }) << "3";
}

void tst_LocalScope::applyKeepsGoing()
{
    QFETCH(Mutation, mutate);
    QFETCH(QString, campaigns);
    std::optional<Payload> payload = servicePayload();
    mutate(payload);
    const auto narrowed = apply(payload, onlyA, std::nullopt);
    QVERIFY(narrowed);
    // The campaigns tile is the last one servicePayload sends; a tile added after it would break
    // this line.
    QCOMPARE(narrowed->dashboard->tiles.last().value, campaigns);
    QCOMPARE(narrowed->dashboard->sourcesTable->rows.size(), 2);
}

void tst_LocalScope::applyOnManyThreads()
{
    // One const payload is read by all threads through a reference, so the implicitly shared Qt
    // containers inside it are copied from concurrently, as are the cached formatters used.
    const std::optional<Payload> payload = servicePayload();
    const auto expected = apply(payload, onlyA, std::nullopt);
    QVERIFY(expected);
    const auto results = onThreads(32, [&] { return apply(payload, onlyA, std::nullopt); });
    for (const auto &result : results)
        QCOMPARE(result, expected);
}

void tst_LocalScope::scopeKeepsExactlyTheSelectedChildren()
{
    // Many ids that differ only in their last characters, of several lengths, and look-alikes.
    SourcesTablePayload table;
    // The funnel flags have to be present: apply refuses a table without them.
    table.funnel = SourcesTablePayload::Funnel{true, true};
    Row source;
    source.id = QStringLiteral("meta");
    source.children = QList<Row>();
    QSet<QString> accounts;
    QStringList expected;
    // Stepping by 7919 modulo the prime 100003 gives 120 different numbers of one to five digits:
    // 0, 7919, 15838 and so on. The largest product is 942361, well within an int.
    for (int i = 0; i < 120; ++i) {
        const QString account = QStringLiteral("act_%1").arg(i * 7919 % 100003);
        Row child;
        child.id = QStringLiteral("account:") + account;
        child.kind = QStringLiteral("account");
        // Set even though empty, since a selected account without metrics leads to a refusal.
        child.metrics = SourceMetrics();
        source.children->append(child);
        // Every third account is selected, 40 in all, so kept and dropped children alternate
        // through the list.
        if (i % 3 == 0) {
            accounts.insert(account);
            expected.append(child.id);
        }
    }
    // Begins with the selected id act_0 and ends in the selected id x, so a match by prefix or by
    // suffix would wrongly keep it.
    Row lookalike;
    lookalike.id = QStringLiteral("account:act_0x");
    lookalike.kind = QStringLiteral("account");
    source.children->append(lookalike);
    // Its id equals that of a selected account exactly; the kind alone keeps it out.
    Row campaign;
    campaign.id = QStringLiteral("account:act_0");
    campaign.kind = QStringLiteral("campaign");
    source.children->append(campaign);
    // Already in the set from the first round of the loop. Naming it here keeps the look-alikes
    // meaningful even if the selection above changes.
    accounts.insert(QStringLiteral("act_0"));
    accounts.insert(QStringLiteral("x"));
    table.rows = {source};

    const auto scoped = scope(table, accounts, std::nullopt);
    QVERIFY(scoped);
    QStringList kept;
    for (const auto &child : *scoped->first.rows.at(0).children)
        kept.append(child.id);
    // Compares lists and not sets, so the order of the children and a duplicate would be noticed
    // too.
    QCOMPARE(kept, expected);
}

void tst_LocalScope::recolorTones()
{
    SourcesTablePayload original;
    Row child;
    child.id = QStringLiteral("account:A");
    child.cells = {{"funnel_be_roas", cell("0.90x", "success", 0.9)}};
    Row row;
    row.id = QStringLiteral("meta");
    // The starting tones of the two ROAS cells are the opposite of what is expected after
    // painting, so a cell that was skipped can't pass by luck.
    row.cells = {
        {"funnel_fe_roas", cell("1.00x", "destructive", 1.0)},
        {"funnel_blended_roas", cell("1.20x", "success", 1.2)},
        {"spend", cell("$100", "success", 100)},
        {"cpl", cell("$5", "destructive")},
    };
    row.children = QList<Row>{child};
    original.rows = {row};
    original.totals.cells = {{"funnel_blended_roas", cell("2.00x", std::nullopt, 2.0)}};

    // Without any baselines nothing is touched, not even the tone of 1.00x. This differs from
    // cells(), which judges against 1 in that case.
    QCOMPARE(recolor(original, std::nullopt), original);

    const auto painted = recolor(original, QMap<QString, double>{{"funnel_blended_roas", 1.5}});
    const Row &paintedRow = painted.rows.at(0);
    // The map has no entry for this column, so 1 applies, and 1.0 reaches it. In the blended
    // column 1.2 misses its baseline of 1.5.
    QCOMPARE(paintedRow.cells.value("funnel_fe_roas"), cell("1.00x", "success", 1.0));
    QCOMPARE(paintedRow.cells.value("funnel_blended_roas"), cell("1.20x", "destructive", 1.2));
    // Valued cells of other columns lose their tone; cells without a value keep theirs.
    QCOMPARE(paintedRow.cells.value("spend"), cell("$100", std::nullopt, 100));
    QCOMPARE(paintedRow.cells.value("cpl"), cell("$5", "destructive"));
    // Painting goes down into the children and also covers the totals, so they agree with their
    // source rows.
    QCOMPARE(paintedRow.children->at(0).cells.value("funnel_be_roas"), cell("0.90x", "destructive", 0.9));
    QCOMPARE(painted.totals.cells.value("funnel_blended_roas"), cell("2.00x", "success", 2.0));
    // Painting twice changes nothing more, so the result may be recoloured again when the
    // baselines arrive anew.
    QCOMPARE(recolor(painted, QMap<QString, double>{{"funnel_blended_roas", 1.5}}), painted);
}

// Runs with a QCoreApplication, as nothing here needs a display. The moc file has to be included
// below because the class with Q_OBJECT is declared in a .cpp file, not in a header.
QTEST_GUILESS_MAIN(tst_LocalScope)
#include "tst_LocalScope.moc"

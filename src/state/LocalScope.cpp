/*
 * Re-renders a service payload for a chosen set of accounts. `apply` checks that the payload
 * carries what is needed, lets `scope` narrow the sources table and sum the raw metrics, then
 * feeds those sums to `tiles` and `line`. A step that cannot answer from the data returns nothing,
 * and `apply` then returns nothing too, so narrowed and full figures are not mixed. Number text
 * comes from ICU formatters in a shared, locked cache, while `jsFixed` prints without ICU.
 * `recolor` is separate: it updates tones in a finished table when baselines change.
 */
#include "state/LocalScope.h"

#include "state/FormatterCache.h"
#include "state/NumberFormatter.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <unicode/locid.h>
#include <unicode/ucurr.h>

namespace LocalScope {

namespace {

using icu::number::Notation;
using icu::number::Precision;
using icu::number::UnlocalizedNumberFormatter;

// The upper-cased code, or nothing. An empty code counts as none: ICU cannot format it, and
// "currency unavailable" is the honest reading of it.
std::optional<QString> currencyCode(const std::optional<QString> &currency)
{
    if (!currency || currency->isEmpty()) return std::nullopt;
    // Upper-casing lets "usd" and "USD" share one cached formatter, and `isIsoCode` accepts
    // capitals only.
    return currency->toUpper();
}

} // namespace

// A failed setup still yields a formatter object, one built from `nullopt`, so the cache holds no
// null pointer from here and `text` can dereference what it gets.
std::shared_ptr<const NumberFormatter> build(UnlocalizedNumberFormatter settings)
{
    auto localized = settings.locale(locale());
    UErrorCode status = U_ZERO_ERROR;
    // `copyErrorTo` returns true when the chain of settings holds an error; ICU collects such
    // errors silently until asked.
    if (localized.copyErrorTo(status)) return std::make_shared<const NumberFormatter>(std::nullopt);
    return std::make_shared<const NumberFormatter>(std::move(localized));
}

// Turns a number that could not be formatted into an empty string. The pointer must not be null.
QString text(const std::shared_ptr<const NumberFormatter> &formatter, double value)
{
    return formatter->string(value).value_or(QString());
}

bool isIsoCode(const QString &code)
{
    // Expects an already upper-cased code: "usd" is refused here. The length test matters because
    // ICU reads exactly three units from the pointer it is given.
    return code.size() == 3 &&
           std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

namespace {

// "|" and the number; fraction digit counts are nearly always single digits.
void appendKeyPart(QString &key, int number)
{
    // The separator keeps digit counts apart: 1 and 12 give "|1|12", while 11 and 2 give "|11|2".
    key += u'|';
    if (number >= 0 && number <= 9)
        key += QChar(u'0' + number);
    else
        key += QString::number(number);
}

// Whole number, halves upwards.
double whole(double value)
{
    // Differs from `std::round` on negative halves: -2.5 becomes floor(-2.0) = -2, not -3, while
    // 2.5 becomes 3.
    return std::floor(value + 0.5);
}

bool isCountKey(const QString &key)
{
    static const QSet<QString> counts = {"impressions", "clicks",       "linkClicks", "landingPageViews",
                                         "leads",       "appointments", "addToCarts", "dms"};
    // The suffix covers the funnel sales columns, such as "funnel_fe_sales", without listing them.
    return key.endsWith(QLatin1String("_sales")) || counts.contains(key);
}

} // namespace

const QHash<QString, QString> &tokenKinds()
{
    // The kind picks the branch in `tokenText`, and a name absent here is left as written by
    // `line`. A new name also needs its own branch in `line`, or it renders as 0.
    static const QHash<QString, QString> kinds = {
        {"spend", "money"}, {"revenue", "money"}, {"profit", "money"}, {"roas", "ratio"},
        {"leads", "count"}, {"cpl", "money"},     {"appts", "count"},  {"cpa", "money"},
        {"shows", "count"}, {"sales", "count"},   {"cac", "money"},
    };
    return kinds;
}

const QSet<QString> &sources()
{
    // Variants the grammar knows, which is more than can be computed here: `line` gives up on a
    // known variant outside its `localVariants`, but copies an unknown one through unchanged.
    static const QSet<QString> variants = {"dashboard", "attributed", "meta", "crm",    "stripe",
                                           "hyros",     "fe",         "be",   "blended"};
    return variants;
}

const QSet<QString> &periods()
{
    // A period in this set must equal the payload's timeframe for `line` to render it; one outside
    // the set leaves its token as plain text.
    static const QSet<QString> keys = {
        "today",   "yesterday", "today_yesterday", "last_7",     "last_14",    "last_28",   "last_30",
        "last_90", "this_week", "last_week",       "this_month", "last_month", "this_year", "last_year"};
    return keys;
}

const icu::Locale &locale()
{
    // Fixed rather than taken from the system, so output does not vary with the user's settings.
    // `compactText` also relies on this locale putting the currency symbol before the digits.
    static const icu::Locale enUS("en_US");
    return enUS;
}

FormatterCache &formatters()
{
    static FormatterCache cache;
    return cache;
}

std::shared_ptr<const NumberFormatter> formatter(const std::optional<QString> &currency, int min, int max)
{
    // Builds a cache key from code and digit counts, such as "USD|0|2" or "|0|0" without a
    // currency, and asks the cache for the matching formatter. Needs 0 <= min <= max, since ICU
    // rejects other fraction ranges.
    const auto code = currencyCode(currency);
    // Asked for every cell: the key is built in a reused buffer instead of fresh strings.
    thread_local QString key;
    // After a miss the cache holds a copy of this string that shares its buffer. Qt's
    // copy-on-write detaches on the next change, so reusing the variable does not alter the stored
    // key.
    key.truncate(0);
    if (code) key += *code;
    appendKeyPart(key, min);
    appendKeyPart(key, max);
    // The builder runs while the cache holds its exclusive lock, so nothing called from it may ask
    // `formatters()` again: that would deadlock.
    return formatters().get(key, [&] {
        auto settings = icu::number::NumberFormatter::with()
                            .roundingMode(UNUM_ROUND_HALFUP)
                            .precision(Precision::minMaxFraction(min, max));
        if (code) {
            // ICU would quietly cut a longer code to three letters and show a made-up currency.
            if (!isIsoCode(*code)) return std::make_shared<const NumberFormatter>(std::nullopt);
            UErrorCode status = U_ZERO_ERROR;
            const icu::CurrencyUnit unit(reinterpret_cast<const char16_t *>(code->utf16()), status);
            if (U_FAILURE(status)) return std::make_shared<const NumberFormatter>(std::nullopt);
            // The explicit precision set above takes precedence over the currency's own number of
            // decimals, which is why callers work out the digits themselves.
            settings = std::move(settings).unit(unit);
        }
        return build(std::move(settings));
    });
}

// Number of decimals a currency normally shows, such as 2 for USD and 0 for JPY. Codes that are
// not three letters get 2 without ICU being asked.
int currencyDigits(const QString &currency)
{
    // Every money cell asks, and ICU answers from its resource bundles, so answers are kept.
    static std::shared_mutex mutex;
    static QHash<QString, int> known;
    const QString code = currency.toUpper();
    {
        // The shared lock ends with this block, before the exclusive one is taken below, because a
        // `shared_mutex` cannot be upgraded. Two threads may both miss and look up the same code;
        // they then store the same answer.
        std::shared_lock lock(mutex);
        if (const auto it = known.constFind(code); it != known.constEnd()) return it.value();
    }
    // ICU reads three units whatever the code's length, past the end of a shorter one; any other shape
    // gets ICU's own fallback for a currency it does not know.
    int answer = 2;
    if (isIsoCode(code)) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t digits =
            ucurr_getDefaultFractionDigits(reinterpret_cast<const char16_t *>(code.utf16()), &status);
        if (U_SUCCESS(status)) answer = digits;
    }
    std::unique_lock lock(mutex);
    // Codes come from the service; keep the table small whatever it sends.
    if (known.size() >= 256) known.clear();
    known.insert(code, answer);
    return answer;
}

// Formats the magnitude and puts sign and symbol in front by hand: -1234 in USD with one digit
// becomes "1.2K", then "1.2k", then "-$1.2k".
QString compactText(double value, const std::optional<QString> &currency, int digits)
{
    digits = std::max(digits, 0);
    // The lower-case prefix keeps these keys apart from those of `formatter`, which start with an
    // upper-cased code or a bar. The currency is not part of the key because the symbol is added
    // afterwards.
    const auto compact = formatters().get(QStringLiteral("compact|") + QString::number(digits), [&] {
        return build(icu::number::NumberFormatter::with()
                         .notation(Notation::compactShort())
                         .roundingMode(UNUM_ROUND_HALFUP)
                         .precision(Precision::minMaxFraction(0, digits)));
    });
    QString number = text(compact, std::abs(value));
    // Only the thousands suffix is lowered; "M" and "B" stay as ICU writes them.
    number.replace(u'K', u'k');

    QString symbol;
    if (const auto code = currencyCode(currency)) {
        // The en_US symbol is whatever the currency formatter puts before the digits ("$", "CA$").
        const QString one = text(formatter(code, 0, 0), 1);
        // Everything before the first digit is taken, including any space ICU puts between a
        // letter code and the number.
        qsizetype i = 0;
        while (i < one.size() && !one.at(i).isDigit())
            ++i;
        symbol = one.left(i);
    }
    return (value < 0 ? QStringLiteral("-") : QString()) + symbol + number;
}

// Renders one table cell, with the column key choosing the unit: ratio, percent, count, or money
// for whatever is left. The order matters, since money is the fallback.
QString format(const QString &key, std::optional<double> value, const std::optional<QString> &currency)
{
    // A missing value shows as a dash, which keeps "not known" apart from a real zero.
    if (!value) return QStringLiteral("—");
    const double v = *value;
    if (key.endsWith(QLatin1String("_roas"))) return jsFixed(v, 2) + u'x';
    if (key == QLatin1String("ascension")) return jsFixed(v, 0) + u'%';
    if (key == QLatin1String("ctr")) return jsFixed(v, 2) + u'%';
    if (isCountKey(key)) return text(formatter(std::nullopt, 0, 0), whole(v));

    const auto code = currencyCode(currency);
    // Amounts under 100 may show two decimals and larger ones none. In USD, 12.5 gives min 2 and
    // max 2, so "$12.50", and 150.6 gives "$151".
    const int max = std::abs(v) < 100 ? 2 : 0;
    // Capped by `max` so the range stays valid: USD at 150 would otherwise ask for at least 2 and
    // at most 0 decimals. Without a currency no trailing zeros are forced.
    const int min = code ? std::min(max, currencyDigits(*code)) : 0;
    return text(formatter(code, min, max), v);
}

// Prints the double's exact decimal expansion, cuts it after `digits` places and rounds the digit
// string by hand, halves away from zero. So 2.5 with 0 digits gives "3", but 1.005 with 2 gives
// "1.00", because the stored double lies just below 1.005.
QString jsFixed(double value, int digits)
{
    // toFixed's own range; beyond it the method throws rather than printing.
    digits = std::clamp(digits, 0, 100);
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");

    // Far more places than are kept, so the digit after the last kept one is the exact double's.
    // to_chars prints the same exact expansion as printf's "%.Nf", only faster.
    const int places = digits + 30;
    // Room for the longest result: up to 309 integer digits, the dot and the places, so `to_chars`
    // cannot run out. At 100 digits that is 308 + 2 + 130 = 440 characters, still within the
    // inline buffer.
    QVarLengthArray<char, 512> printed(DBL_MAX_10_EXP + 2 + places);
    const auto end =
        std::to_chars(printed.begin(), printed.end(), std::abs(value), std::chars_format::fixed, places).ptr;
    const std::string_view expansion(printed.data(), size_t(end - printed.begin()));

    const auto dot = expansion.find('.');
    const std::string_view integer = expansion.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : expansion.substr(dot + 1);
    // Integer and kept fraction digits are joined without the dot, so a carry can run from one
    // into the other.
    QVarLengthArray<char, 64> kept(integer.begin(), integer.end());
    kept.append(fraction.data(), qsizetype(std::min<size_t>(digits, fraction.size())));

    // The first dropped digit alone decides, since rounding works on the magnitude; the sign is
    // added at the end.
    if (size_t(digits) < fraction.size() && fraction[digits] >= '5') {
        bool carry = true;
        // Walks back from the last digit, turning nines to zeros until one digit can take the
        // carry. For 9.996 with 2 digits, "999" becomes "000".
        for (auto i = kept.size(); carry && i-- > 0;) {
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                carry = false;
            }
        }
        // The carry ran off the front, so the number gains a digit: "000" becomes "1000", printed
        // as "10.00".
        if (carry) kept.insert(kept.begin(), '1');
    }

    // Counted from the end, so a digit inserted in front falls into the integer part.
    const qsizetype whole = kept.size() - digits;
    QString result;
    result.reserve(kept.size() + 2);
    // Tests the original value, so -0.001 with 2 digits prints "-0.00", while negative zero gets
    // no sign.
    if (value < 0) result += u'-';
    result += QLatin1StringView(kept.data(), whole);
    if (digits > 0) result += u'.' + QLatin1StringView(kept.data() + whole, digits);
    return result;
}

// Status line

namespace {

// Text of one token value by its kind; `digits` are the token's own, when it has them.
QString tokenText(const QString &kind, double value, std::optional<int> digits, const FrontEnd &fe,
                  bool compact)
{
    // Counts come before the currency check because they need no currency. Their `digits` matter
    // only in compact form; otherwise a count is printed whole.
    if (kind == u"count") {
        const double count = whole(value);
        // Rounded before the threshold test, so 999.6 counts as 1000 and is shortened to "1k".
        if (compact && std::abs(count) >= 1000) return compactText(count, std::nullopt, digits.value_or(1));
        return text(formatter(std::nullopt, 0, 0), count);
    }
    const auto code = currencyCode(fe.currency);
    // This stands ahead of the ratio branch, so a ROAS token also reads as unavailable without a
    // currency, although its own text shows none.
    if (!code) return QStringLiteral("Currency unavailable");
    if (kind == u"ratio") {
        const int d = digits.value_or(2);
        return text(formatter(std::nullopt, d, d), value);
    }
    if (compact && std::abs(value) >= 1000) return compactText(value, code, digits.value_or(1));
    const int d = digits.value_or(0);
    return text(formatter(code, d, d), value);
}

double perUnit(double amount, double count)
{
    // No units gives 0 here, so the status line prints a zero amount where `tiles`, which uses
    // `ratio`, shows a dash.
    return count > 0 ? amount / count : 0;
}

} // namespace

// All or nothing: one account without the count makes the sum unknown, since a partial total would
// pass for a complete one. An empty list sums to 0.
std::optional<double> sum(const QList<Payload::AccountCounts> &counts,
                          std::optional<double> Payload::AccountCounts::*field)
{
    double total = 0;
    for (const auto &account : counts) {
        const auto &count = account.*field;
        if (!count) return std::nullopt;
        total += *count;
    }
    return total;
}

// Fills the template's tokens, written {name@variant:period.digits} with the last three parts
// optional, as in {roas@fe:last_7.2}. An unrecognised token is copied through, but a recognised
// one that cannot be computed from the narrowed data makes the whole line nothing.
std::optional<QString> line(const Payload &payload, const FrontEnd &fe,
                            const QList<Payload::AccountCounts> &picked, bool compact)
{
    if (!payload.template_ || !payload.timeframe) return std::nullopt;
    // One per thread: a shared QRegularExpression is not safe to match from several threads at once.
    thread_local const QRegularExpression token(
        QStringLiteral(R"(\{([a-z]+)(?:@([a-z]+))?(?::([a-z0-9_]+))?(?:\.(\d))?\})"));
    if (!token.isValid()) return std::nullopt;

    static const QSet<QString> variantNames = {"revenue", "profit", "roas"};
    static const QSet<QString> localVariants = {"dashboard", "fe", "attributed"};
    const QString &templateText = *payload.template_;
    // Summed up front but judged later: an unknown count stops the line only when a token needs
    // it.
    const auto leads = sum(picked, &Payload::AccountCounts::leads);
    const auto appts = sum(picked, &Payload::AccountCounts::appts);
    const auto shows = sum(picked, &Payload::AccountCounts::shows);

    QString out;
    qsizetype cursor = 0;
    for (auto matches = token.globalMatch(templateText); matches.hasNext();) {
        const auto match = matches.next();
        // Copies the literal text between the previous token and this one, then moves the cursor
        // past the token.
        out += QStringView(templateText).mid(cursor, match.capturedStart() - cursor);
        cursor = match.capturedEnd();
        // Optional groups need at least one character, so an empty capture means the part is absent.
        const QString name = match.captured(1);
        const QString variant = match.captured(2);
        const QString period = match.captured(3);
        const QString digitText = match.captured(4);

        const auto kind = tokenKinds().constFind(name);
        const std::optional<int> digits =
            digitText.isEmpty() ? std::nullopt : std::optional<int>(digitText.at(0).digitValue());
        // Foreign means an unknown name, an unknown variant or one on a name that takes none, five
        // or more decimals, or an unknown period. {spend@fe} is foreign because spend takes no
        // variant; {roas@meta} is not, and is refused further down.
        const bool foreign =
            kind == tokenKinds().constEnd() ||
            (!variant.isEmpty() && (!sources().contains(variant) || !variantNames.contains(name))) ||
            (digits && *digits >= 5) || (!period.isEmpty() && !periods().contains(period));
        // Tokens outside the grammar's sets are not ours to render: they stay as written.
        if (foreign) {
            out += match.capturedView(0);
            continue;
        }
        // The summed figures cover the payload's timeframe alone, so another period cannot be
        // answered.
        if (!period.isEmpty() && period != *payload.timeframe) return std::nullopt;
        // The variant is not looked at again below: the accepted ones all print the same front-end
        // figure.
        if (!variant.isEmpty() && !localVariants.contains(variant)) return std::nullopt;
        // Guards the dereferences below. A new token that uses one of these sums must be added
        // here as well.
        if ((!leads && (name == u"leads" || name == u"cpl")) ||
            (!appts && (name == u"appts" || name == u"cpa")) || (!shows && name == u"shows"))
            return std::nullopt;

        // With spend 500, revenue 1500 and 5 sales: profit is 1000, roas 3 and cac 100.
        double value = 0;
        if (name == u"spend")
            value = fe.spend;
        else if (name == u"revenue")
            value = fe.revenue;
        else if (name == u"profit")
            value = fe.revenue - fe.spend;
        else if (name == u"roas")
            value = perUnit(fe.revenue, fe.spend);
        else if (name == u"leads")
            value = *leads;
        else if (name == u"cpl")
            value = perUnit(fe.spend, *leads);
        else if (name == u"appts")
            value = *appts;
        else if (name == u"cpa")
            value = perUnit(fe.spend, *appts);
        else if (name == u"shows")
            value = *shows;
        else if (name == u"sales")
            value = fe.sales;
        else if (name == u"cac")
            value = perUnit(fe.spend, fe.sales);
        out += tokenText(kind.value(), value, digits, fe, compact);
    }
    // Text after the last token, or the entire template when it has no tokens.
    out += QStringView(templateText).mid(cursor);
    return out;
}

// Local re-aggregation

namespace {

using Row = SourcesTablePayload::Row;
using Cell = SourcesTablePayload::Cell;
using Cells = SourcesTablePayload::Cells;
using Funnel = SourcesTablePayload::Funnel;

// What a column key asks for. `Other` marks a key that cannot be worked out from account metrics;
// a single such column makes `scope` refuse the table.
enum class Metric {
    Spend,
    Impressions,
    Clicks,
    LinkClicks,
    LandingPageViews,
    Leads,
    Appointments,
    AddToCarts,
    Dms,
    Cpm,
    Ctr,
    Cpc,
    Cpl,
    CostPerAppointment,
    CostPerAddToCart,
    CostPerDm,
    SourcesLtv,
    Ascension,
    NetCac,
    Funnel,
    Other,
};

// A funnel column is a pair of stage and measure, read from the key: "funnel_be_aov" is `Be` with
// `Aov`.
enum class Stage { Fe, Be, Blended };
enum class Measure { Revenue, Roas, Cac, Aov, Sales };

// A column key read once per table rather than once per row.
struct PlannedColumn {
    QString key;
    Metric metric = Metric::Other;
    // Stage and measure have meaning only when `metric` is `Funnel`; otherwise they keep these
    // defaults.
    Stage stage = Stage::Blended;
    Measure measure = Measure::Revenue;
    // One of the funnel ROAS keys, whose cells carry their value and a tone.
    bool roas = false;
};

// Fixed keys that map straight to a metric. `derivableKeys` publishes this list, so an entry added
// here also widens that set, and `columnValue` must handle the metric.
const QHash<QString, Metric> &plainMetrics()
{
    static const QHash<QString, Metric> metrics = {
        {"spend", Metric::Spend},
        {"sources_ltv", Metric::SourcesLtv},
        {"ascension", Metric::Ascension},
        {"impressions", Metric::Impressions},
        {"cpm", Metric::Cpm},
        {"clicks", Metric::Clicks},
        {"ctr", Metric::Ctr},
        {"cpc", Metric::Cpc},
        {"linkClicks", Metric::LinkClicks},
        {"landingPageViews", Metric::LandingPageViews},
        {"leads", Metric::Leads},
        {"cpl", Metric::Cpl},
        {"appointments", Metric::Appointments},
        {"costPerAppointment", Metric::CostPerAppointment},
        {"addToCarts", Metric::AddToCarts},
        {"costPerAddToCart", Metric::CostPerAddToCart},
        {"dms", Metric::Dms},
        {"costPerDm", Metric::CostPerDm},
        {"net_cac", Metric::NetCac},
    };
    return metrics;
}

// Shared by `plan`, which decides which cells carry a value, and `repaintedTone`, which decides
// which keep a tone, so the two agree.
bool isRoasKey(const QString &key)
{
    return key == u"funnel_fe_roas" || key == u"funnel_be_roas" || key == u"funnel_blended_roas";
}

// Looks for a fixed key first, then for three parts in the form funnel, stage, measure. Anything
// else comes back as `Other` instead of failing.
PlannedColumn plan(const QString &key)
{
    PlannedColumn column;
    column.key = key;
    column.roas = isRoasKey(key);
    if (const auto plain = plainMetrics().constFind(key); plain != plainMetrics().constEnd()) {
        column.metric = plain.value();
        return column;
    }
    static const QHash<QString, Stage> stages = {
        {"fe", Stage::Fe}, {"be", Stage::Be}, {"blended", Stage::Blended}};
    static const QHash<QString, Measure> measures = {{"revenue", Measure::Revenue},
                                                     {"roas", Measure::Roas},
                                                     {"cac", Measure::Cac},
                                                     {"aov", Measure::Aov},
                                                     {"sales", Measure::Sales}};
    const auto pieces = QStringView(key).split(u'_', Qt::SkipEmptyParts);
    if (pieces.size() != 3 || pieces[0] != u"funnel") return column;
    const auto stage = stages.constFind(pieces[1].toString());
    const auto measure = measures.constFind(pieces[2].toString());
    if (stage == stages.constEnd() || measure == measures.constEnd()) return column;
    column.metric = Metric::Funnel;
    column.stage = stage.value();
    column.measure = measure.value();
    return column;
}

// The table's column keys and "spend", each once.
QList<PlannedColumn> plan(const SourcesTablePayload &table)
{
    QList<PlannedColumn> out;
    QSet<QString> seen;
    const auto add = [&](const QString &key) {
        if (!seen.contains(key)) {
            seen.insert(key);
            out.append(plan(key));
        }
    };
    for (const auto &group : table.groups)
        for (const auto &tableColumn : group.columns)
            add(tableColumn.key);
    add(QStringLiteral("spend"));
    // In key order, so that each row's cell map is filled from the back without searching.
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.key < b.key; });
    return out;
}

std::optional<double> nonZero(double value)
{
    // Zero becomes "no value", which `format` prints as a dash.
    return value == 0 ? std::nullopt : std::optional<double>(value);
}

std::optional<double> nonZero(std::optional<double> value)
{
    return value ? nonZero(*value) : std::nullopt;
}

std::optional<double> ratio(double numerator, double denominator)
{
    return denominator == 0 ? std::nullopt : std::optional<double>(numerator / denominator);
}

// Spend per unit, shown only when there was spend to divide.
std::optional<double> costPer(double spend, std::optional<double> units)
{
    // Zero spend gives nothing rather than a cost of 0, and zero units are caught by `ratio`.
    return spend == 0 || !units ? std::nullopt : ratio(spend, *units);
}

// Works in two steps: the stage picks revenue, sales and the CAC divisor, then the measure
// combines them. Blended with revenue 300 + 200, sales 3 + 2, 4 customers and spend 100 gives ROAS
// 5, CAC 25, AOV 100 and 5 sales.
std::optional<double> funnelValue(const PlannedColumn &column, const SourceMetrics &m, const Funnel &funnel)
{
    std::optional<double> revenue;
    double sales = 0;
    double divisor = 0;
    switch (column.stage) {
    case Stage::Fe:
        if (funnel.frontEndAvailable) revenue = m.feRevenue;
        sales = divisor = m.feSales;
        break;
    case Stage::Be:
        // Never derived locally: the column always reads "—" in a narrowed table.
        if (column.measure == Measure::Cac) return std::nullopt;
        if (funnel.backEndAvailable) revenue = m.beRevenue;
        sales = divisor = m.beSales;
        break;
    case Stage::Blended:
        // Both sides must be available, or the sum would pass one stage's revenue off as the
        // blended figure.
        if (funnel.frontEndAvailable && funnel.backEndAvailable) revenue = m.feRevenue + m.beRevenue;
        sales = m.feSales + m.beSales;
        // Blended CAC divides by customers, not by sales, whereas AOV below still uses the sales
        // count.
        divisor = m.customers;
        break;
    }
    // Without the stage's revenue none of its figures is trusted.
    if (!revenue) return std::nullopt;
    switch (column.measure) {
    case Measure::Revenue:
        return nonZero(*revenue);
    case Measure::Roas:
        return m.spend > 0 ? nonZero(*revenue / m.spend) : std::nullopt;
    case Measure::Cac:
        return m.spend > 0 && divisor > 0 ? std::optional<double>(m.spend / divisor) : std::nullopt;
    case Measure::Aov:
        return sales > 0 ? nonZero(*revenue / sales) : std::nullopt;
    case Measure::Sales:
        return nonZero(sales);
    }
    return std::nullopt;
}

// Computes one column from raw metrics. An empty result becomes a dash, so most branches treat
// zero as "nothing to show"; ascension and net CAC can return a real zero.
std::optional<double> columnValue(const PlannedColumn &column, const SourceMetrics &m, const Funnel &funnel)
{
    switch (column.metric) {
    case Metric::Spend:
        return nonZero(m.spend);
    case Metric::Impressions:
        return nonZero(m.impressions);
    case Metric::Clicks:
        return nonZero(m.clicks);
    case Metric::LinkClicks:
        return nonZero(m.linkClicks);
    case Metric::LandingPageViews:
        return nonZero(m.landingPageViews);
    case Metric::Leads:
        return nonZero(m.leads);
    case Metric::Appointments:
        return nonZero(m.appointments);
    case Metric::AddToCarts:
        return nonZero(m.addToCarts);
    case Metric::Dms:
        return nonZero(m.dms);
    case Metric::Cpm:
        // Cost per thousand impressions: spend 50 over 20000 impressions gives 2.5.
        return m.spend == 0 ? std::nullopt : ratio(m.spend * 1000, m.impressions);
    case Metric::Ctr:
        // Scaled to percent here because `format` only appends the sign: 100 clicks on 20000
        // impressions give 0.5, shown as "0.50%".
        return m.clicks == 0 ? std::nullopt : ratio(m.clicks * 100, m.impressions);
    case Metric::Cpc:
        return costPer(m.spend, m.clicks);
    case Metric::Cpl:
        return costPer(m.spend, m.leads);
    case Metric::CostPerAppointment:
        return costPer(m.spend, m.appointments);
    case Metric::CostPerAddToCart:
        return costPer(m.spend, m.addToCarts);
    case Metric::CostPerDm:
        return costPer(m.spend, m.dms);
    case Metric::SourcesLtv: {
        const double revenue = m.feRevenue + m.beRevenue;
        return revenue == 0 ? std::nullopt : ratio(revenue, m.customers);
    }
    case Metric::Ascension:
        // Zero ascended out of some sales is a real 0 and prints "0%"; without front-end sales
        // there is no value.
        return ratio(m.feAscended * 100, m.feSales);
    case Metric::NetCac:
        // Zero and negative costs are real answers here (front-end revenue covering the spend).
        if (funnel.frontEndAvailable && m.spend > 0 && m.feSales > 0)
            return (m.spend - m.feRevenue) / m.feSales;
        return std::nullopt;
    case Metric::Funnel:
        return funnelValue(column, m, funnel);
    case Metric::Other:
        return std::nullopt;
    }
    return std::nullopt;
}

double baseline(const QString &key, const Baselines &baselines)
{
    // A ROAS without a baseline of its own is compared with 1.0, where revenue equals spend.
    return baselines ? baselines->value(key, 1.0) : 1.0;
}

QString tone(double value, double baseline)
{
    // Meeting the baseline exactly counts as success.
    return value >= baseline ? QStringLiteral("success") : QStringLiteral("destructive");
}

// Produces a row's cells from its summed metrics. Only ROAS cells store a number and a tone, and
// `recolor` later depends on that number, because the text is already rounded.
Cells rowCells(const QList<PlannedColumn> &columns, const SourceMetrics &metrics,
               const std::optional<QString> &currency, const Funnel &funnel, const Baselines &baselines)
{
    Cells out;
    out.reserve(columns.size());
    for (const auto &column : columns) {
        const auto v = columnValue(column, metrics, funnel);
        Cell cell;
        cell.text = format(column.key, v, currency);
        if (v && column.roas) {
            cell.value = v;
            cell.tone = tone(*v, baseline(column.key, baselines));
        }
        out.insert(column.key, cell);
    }
    return out;
}

// The tone a valued cell should have after repainting.
std::optional<QString> repaintedTone(const QString &key, double value, const QMap<QString, double> &baselines)
{
    // A valued cell under another key should have no tone, so repainting clears one it may carry.
    if (!isRoasKey(key)) return std::nullopt;
    return tone(value, baselines.value(key, 1.0));
}

// Checked before touching a row, so that unchanged rows and subtrees stay shared with the input.
bool needsRepaint(const Row &row, const QMap<QString, double> &baselines)
{
    for (auto it = row.cells.cbegin(); it != row.cells.cend(); ++it)
        if (it->value && it->tone != repaintedTone(it.key(), *it->value, baselines)) return true;
    if (row.children)
        for (const auto &child : *row.children)
            if (needsRepaint(child, baselines)) return true;
    return false;
}

void repaint(Row &row, const QMap<QString, double> &baselines)
{
    // Changes are collected first and written afterwards, because writing can detach a cell map
    // shared with another copy of the row and invalidate the iterators in use.
    QVarLengthArray<std::pair<QString, std::optional<QString>>, 8> changes;
    for (auto it = row.cells.cbegin(); it != row.cells.cend(); ++it)
        if (it->value)
            if (auto tone = repaintedTone(it.key(), *it->value, baselines); tone != it->tone)
                changes.append({it.key(), std::move(tone)});
    for (auto &[key, tone] : changes)
        row.cells[key].tone = std::move(tone);
    // Children are tested through a const view and fetched for writing only when something
    // differs, so an unchanged child list is not copied.
    if (row.children)
        for (qsizetype i = 0; i < row.children->size(); ++i)
            if (needsRepaint(std::as_const(*row.children).at(i), baselines))
                repaint((*row.children)[i], baselines);
}

// Recognises the child rows of the selected accounts. Every child of every source is looked up, so
// this avoids building "account:" ids and probes a small open-addressing table with a cheap hash.
class AccountChildren {
public:
    explicit AccountChildren(const QSet<QString> &accounts)
    {
        // A power of two, so that `mask` can replace a modulo, and at least four times the number
        // of accounts. Five accounts need 20 slots and get 32. At most a quarter is filled, so a
        // probe reaches a free slot and stops.
        qsizetype size = 16;
        while (size < accounts.size() * 4)
            size *= 2;
        entries.resize(size);
        mask = size_t(size - 1);
        for (const auto &account : accounts) {
            const size_t hash = hashOf(account);
            // Linear probing to the first free slot. The input is a set, so no check for
            // duplicates is needed.
            size_t i = hash & mask;
            while (entries[i].used)
                i = (i + 1) & mask;
            // A view into the caller's set, which outlives every lookup.
            entries[i] = {true, hash, account};
        }
    }

    bool contains(const Row &child) const
    {
        static constexpr char16_t kind[] = u"account";
        static constexpr char16_t prefix[] = u"account:";
        constexpr qsizetype kindSize = std::size(kind) - 1;
        constexpr qsizetype prefixSize = std::size(prefix) - 1;
        const QStringView id = child.id;
        // The length is tested first so that the comparison stays within the id; a bare "account:"
        // with nothing after it is refused.
        if (id.size() <= prefixSize || std::memcmp(id.utf16(), prefix, prefixSize * sizeof(char16_t)) != 0)
            return false;
        const QStringView account = id.sliced(prefixSize);
        const size_t hash = hashOf(account);
        // Follows the same probe path as the constructor and ends at the first unused slot. The
        // kind is compared last, for the few rows whose account did match.
        for (size_t i = hash & mask; entries[i].used; i = (i + 1) & mask)
            if (entries[i].hash == hash && same(entries[i].account, account))
                return child.kind.size() == kindSize &&
                       std::memcmp(child.kind.utf16(), kind, kindSize * sizeof(char16_t)) == 0;
        return false;
    }

private:
    // Keeps the full hash so that different accounts sharing a slot are usually told apart without
    // comparing text. `account` owns nothing: the set given to the constructor must stay alive and
    // unchanged.
    struct Slot {
        bool used = false;
        size_t hash = 0;
        QStringView account;
    };

    static bool same(QStringView a, QStringView b)
    {
        // Compares raw UTF-16 units, so case and different Unicode spellings count as different
        // ids.
        return a.size() == b.size() &&
               std::memcmp(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)) == 0;
    }

    // FNV-1a style over 8-byte words rather than single units: a few multiplications per id.
    static size_t hashOf(QStringView text)
    {
        const auto *bytes = reinterpret_cast<const char *>(text.utf16());
        size_t left = size_t(text.size()) * sizeof(char16_t);
        // The length goes into the seed, so ids that differ only in how far they run start from
        // different states.
        std::uint64_t hash = 14695981039346656037ull ^ left;
        // The words are copied out because the text need not be aligned for 8-byte reads. They
        // depend on the machine's byte order, so the hash must not be stored or sent elsewhere.
        for (; left >= 8; left -= 8, bytes += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes, 8);
            hash = (hash ^ word) * 1099511628211ull;
        }
        // With 6 units (12 bytes) the loop takes bytes 0 to 7, leaving 4, and this reads bytes 4
        // to 11. Below 4 units there are no 8 bytes to read, so the units are shifted in singly.
        if (left > 0) {
            // The last 8 bytes, overlapping the words already taken, or the few units there are.
            std::uint64_t word = 0;
            if (text.size() * sizeof(char16_t) >= 8)
                std::memcpy(&word, bytes + left - 8, 8);
            else
                for (size_t i = 0; i < left / 2; ++i)
                    word = word << 16 | text.at(qsizetype(i)).unicode();
            hash = (hash ^ word) * 1099511628211ull;
        }
        // Multiplication only carries bits upwards; fold the high ones down so the slot index sees them.
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdull;
        hash ^= hash >> 33;
        return size_t(hash);
    }

    // Up to 16 accounts need 64 slots and fit without a heap allocation.
    QVarLengthArray<Slot, 64> entries;
    size_t mask = 0;
};

} // namespace

// Holds the fixed keys only; funnel keys are computed as well but are not listed here.
const QSet<QString> &derivableKeys()
{
    static const QSet<QString> keys = [] {
        const auto metrics = plainMetrics().keys();
        return QSet<QString>(metrics.begin(), metrics.end());
    }();
    return keys;
}

std::optional<double> value(const QString &key, const SourceMetrics &metrics, const Funnel &funnel)
{
    // Reads the key anew on each call, which suits single lookups; whole tables plan their columns
    // once. An unknown key gives no value.
    return columnValue(plan(key), metrics, funnel);
}

Cells cells(const SourceMetrics &metrics, const SourcesTablePayload &table, const Funnel &funnel,
            const Baselines &baselines)
{
    return rowCells(plan(table), metrics, table.currency, funnel, baselines);
}

// Narrows each source to its selected account rows and rebuilds row and total cells from summed
// raw metrics. Returns nothing when the table has no funnel information, a column cannot be
// computed, or a selected child has no metrics.
std::optional<std::pair<SourcesTablePayload, SourceMetrics>>
scope(const SourcesTablePayload &table, const QSet<QString> &accounts, const Baselines &baselines)
{
    if (!table.funnel) return std::nullopt;
    const Funnel &funnel = *table.funnel;
    const auto columns = plan(table);
    // Checked before any row is touched: one such column could only show the service's full figure
    // or a blank next to narrowed ones.
    for (const auto &column : columns)
        if (column.metric == Metric::Other) return std::nullopt;

    const AccountChildren selected(accounts);

    QList<Row> rows;
    SourceMetrics total;
    for (const auto &row : table.rows) {
        // Without children a row cannot be split by account, so it is left out.
        if (!row.children) continue;
        const QList<Row> &children = *row.children;
        // Pointers into the input's child list, which is not modified while they are in use.
        QVarLengthArray<const Row *, 256> kept;
        for (const auto &child : children)
            if (selected.contains(child)) kept.append(&child);
        // A source without selected accounts disappears instead of showing an empty row.
        if (kept.isEmpty()) continue;

        SourceMetrics rowTotal;
        for (const Row *child : kept) {
            if (!child->metrics) return std::nullopt;
            // Raw amounts are added and ratios derived from the sum. Children with spend 100 for 1
            // lead and 100 for 4 give a cost per lead of 200 / 5 = 40, where averaging 100 and 25
            // would give 62.5.
            rowTotal = rowTotal + *child->metrics;
        }

        // Starts from the service's row, so fields not replaced below, and the kept children's own
        // cells, stay as sent.
        Row narrowed = row;
        // A row whose children are all picked keeps sharing its child list with the input.
        if (kept.size() != row.children->size()) {
            QList<Row> children;
            children.reserve(kept.size());
            for (const Row *child : kept)
                children.append(*child);
            narrowed.children = std::move(children);
        }
        narrowed.cells = rowCells(columns, rowTotal, table.currency, funnel, baselines);
        rows.append(std::move(narrowed));
        // Metrics are totalled, not cells, so the table's ratios follow from the sums too.
        total = total + rowTotal;
    }

    SourcesTablePayload narrowed = table;
    narrowed.rows = std::move(rows);
    narrowed.totals.cells = rowCells(columns, total, table.currency, funnel, baselines);
    return std::pair{std::move(narrowed), total};
}

// Recomputes the tiles in their given order. One key that cannot be answered makes the whole
// result nothing, so that no stale tile stands among narrowed ones.
std::optional<QList<Payload::Tile>> tiles(const QList<Payload::Tile> &tiles, const FrontEnd &fe,
                                          std::optional<double> activeCampaigns, bool compact)
{
    // Plain, blended and front-end keys alike are answered with the front-end figure in `fe`.
    static const QSet<QString> revenueKeys = {"revenue", "funnel_blended_revenue", "funnel_fe_revenue"};
    static const QSet<QString> roasKeys = {"roas", "effectiveRoas", "funnel_blended_roas", "funnel_fe_roas"};
    static const QSet<QString> salesKeys = {"sales", "crmSales", "funnel_blended_sales", "funnel_fe_sales"};
    static const QSet<QString> cacKeys = {"funnel_blended_cac", "funnel_fe_cac"};
    const QString dash = QStringLiteral("—");

    const auto countText = [&](double value) {
        const double count = whole(value);
        if (compact && std::abs(count) >= 1000) return compactText(count, std::nullopt, 1);
        return text(formatter(std::nullopt, 0, 0), count);
    };
    const auto moneyText = [&](double value) {
        if (compact && std::abs(value) >= 1000) return compactText(value, fe.currency, 1);
        const auto code = currencyCode(fe.currency);
        const int minor = code ? currencyDigits(*code) : 2;
        // The tolerance hides the tiny remainders that adding doubles leaves, which would
        // otherwise turn "$12" into "$12.00".
        const bool fractional = std::abs(value - std::round(value)) > 0.00000001;
        // Decimals appear only below 100 and only for a fractional amount: in USD, 12.5 gives
        // "$12.50", 12 gives "$12" and 150.25 gives "$150". A currency without minor units gets
        // none.
        const int d = std::abs(value) < 100 && minor >= 1 && fractional ? minor : 0;
        return text(formatter(code, d, d), value);
    };

    QList<Payload::Tile> out;
    out.reserve(tiles.size());
    for (const auto &tile : tiles) {
        const QString &key = tile.key;
        std::optional<double> number;
        if (key == u"activeCampaigns") {
            number = activeCampaigns;
        } else if (key == u"spend") {
            number = fe.spend;
        } else if (revenueKeys.contains(key)) {
            number = fe.revenue;
        } else if (roasKeys.contains(key)) {
            // Zero spend gives no number and therefore a dash.
            number = ratio(fe.revenue, fe.spend);
        } else if (salesKeys.contains(key)) {
            number = fe.sales;
        } else if (cacKeys.contains(key)) {
            number = ratio(fe.spend, fe.sales);
        } else {
            return std::nullopt;
        }

        Payload::Tile recomputed = tile;
        // The missing number is handled first because the other branches dereference it. Matching
        // is case-sensitive, so "effectiveRoas" and "crmSales" are named beside the lower-case
        // searches.
        if (!number)
            recomputed.value = dash;
        else if (key == u"activeCampaigns")
            recomputed.value = countText(*number);
        else if (key.contains(u"roas") || key == u"effectiveRoas")
            recomputed.value = text(formatter(std::nullopt, 2, 2), *number) + u'x';
        else if (key.contains(u"sales") || key == u"crmSales")
            recomputed.value = countText(*number);
        else
            recomputed.value = moneyText(*number);
        out.append(std::move(recomputed));
    }
    return out;
}

SourcesTablePayload recolor(SourcesTablePayload table, const Baselines &baselines)
{
    // Without baselines the existing tones stay, whereas freshly computed cells fall back to 1.0.
    if (!baselines) return table;
    // The const view matters: plain indexing on a non-const list would detach it from other copies
    // even when no row changes.
    for (qsizetype i = 0; i < table.rows.size(); ++i)
        if (needsRepaint(std::as_const(table.rows).at(i), *baselines)) repaint(table.rows[i], *baselines);
    if (needsRepaint(table.totals, *baselines)) repaint(table.totals, *baselines);
    return table;
}

std::optional<Payload> apply(const std::optional<Payload> &payload, const QSet<QString> &accounts,
                             const Baselines &baselines)
{
    if (!payload || !payload->dashboard) return std::nullopt;
    const auto &dashboard = *payload->dashboard;
    // Partial data, a missing part or unavailable spend freshness rules out narrowing; an absent
    // freshness flag counts as fine. A result of this function has no `byAccount`, so passing it
    // in again returns nothing.
    if (dashboard.partial || !dashboard.sourcesTable || !dashboard.compact || !dashboard.byAccount ||
        dashboard.sourcesTable->spendFreshnessUnavailable.value_or(false))
        return std::nullopt;

    auto scoped = scope(*dashboard.sourcesTable, accounts, baselines);
    if (!scoped) return std::nullopt;
    // Refers into `scoped`, which must outlive it; moving out the table at the end leaves this
    // half alone.
    const SourceMetrics &total = scoped->second;
    const FrontEnd fe{total.spend, total.feRevenue, total.feSales, dashboard.sourcesTable->currency};

    QList<Payload::AccountCounts> picked;
    for (const auto &counts : *dashboard.byAccount)
        if (accounts.contains(counts.id)) picked.append(counts);
    const auto activeCampaigns = sum(picked, &Payload::AccountCounts::activeCampaigns);

    auto recomputedTiles = tiles(dashboard.tiles, fe, activeCampaigns, *dashboard.compact);
    if (!recomputedTiles) return std::nullopt;
    // The last step that can refuse. The payload is copied only after this, so no half-narrowed
    // result is built.
    const auto text = line(*payload, fe, picked, *dashboard.compact);
    if (!text) return std::nullopt;

    Payload out = *payload;
    out.text = *text;
    // Split from the new text so that the two stay in step.
    out.lines = text->split(u'\n');
    auto &narrowed = *out.dashboard;
    narrowed.tiles = std::move(*recomputedTiles);
    // These are not recomputed, so they are dropped rather than left holding the service's figures
    // beside the narrowed table.
    narrowed.rows.clear();
    narrowed.sources.reset();
    narrowed.sourcesTable = std::move(scoped->first);
    // Narrowing always starts from the service's payload, never from a narrowed one.
    narrowed.byAccount.reset();
    return out;
}

} // namespace LocalScope

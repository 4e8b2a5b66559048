#include "state/LocalScope.h"

#include "state/FormatterCache.h"
#include "state/NumberFormatter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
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
    return currency->toUpper();
}

std::shared_ptr<const NumberFormatter> build(UnlocalizedNumberFormatter settings)
{
    auto localized = settings.locale(locale());
    UErrorCode status = U_ZERO_ERROR;
    if (localized.copyErrorTo(status)) return std::make_shared<const NumberFormatter>(std::nullopt);
    return std::make_shared<const NumberFormatter>(std::move(localized));
}

QString text(const std::shared_ptr<const NumberFormatter> &formatter, double value)
{
    return formatter->string(value).value_or(QString());
}

bool isIsoCode(const QString &code)
{
    return code.size() == 3 &&
           std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

// Whole number, halves upwards.
double whole(double value)
{
    return std::floor(value + 0.5);
}

bool isCountKey(const QString &key)
{
    static const QSet<QString> counts = {"impressions", "clicks",       "linkClicks", "landingPageViews",
                                         "leads",       "appointments", "addToCarts", "dms"};
    return key.endsWith(QLatin1String("_sales")) || counts.contains(key);
}

} // namespace

const QHash<QString, QString> &tokenKinds()
{
    static const QHash<QString, QString> kinds = {
        {"spend", "money"}, {"revenue", "money"}, {"profit", "money"}, {"roas", "ratio"},
        {"leads", "count"}, {"cpl", "money"},     {"appts", "count"},  {"cpa", "money"},
        {"shows", "count"}, {"sales", "count"},   {"cac", "money"},
    };
    return kinds;
}

const QSet<QString> &sources()
{
    static const QSet<QString> variants = {"dashboard", "attributed", "meta", "crm",    "stripe",
                                           "hyros",     "fe",         "be",   "blended"};
    return variants;
}

const QSet<QString> &periods()
{
    static const QSet<QString> keys = {
        "today",   "yesterday", "today_yesterday", "last_7",     "last_14",    "last_28",   "last_30",
        "last_90", "this_week", "last_week",       "this_month", "last_month", "this_year", "last_year"};
    return keys;
}

const icu::Locale &locale()
{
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
    const auto code = currencyCode(currency);
    const QString key = code.value_or(QString()) + u'|' + QString::number(min) + u'|' + QString::number(max);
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
            settings = std::move(settings).unit(unit);
        }
        return build(std::move(settings));
    });
}

int currencyDigits(const QString &currency)
{
    const QString code = currency.toUpper();
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits =
        ucurr_getDefaultFractionDigits(reinterpret_cast<const char16_t *>(code.utf16()), &status);
    // ICU's own fallback for a currency it does not know.
    return U_FAILURE(status) ? 2 : digits;
}

QString compactText(double value, const std::optional<QString> &currency, int digits)
{
    digits = std::max(digits, 0);
    const auto compact = formatters().get(QStringLiteral("compact|") + QString::number(digits), [&] {
        return build(icu::number::NumberFormatter::with()
                         .notation(Notation::compactShort())
                         .roundingMode(UNUM_ROUND_HALFUP)
                         .precision(Precision::minMaxFraction(0, digits)));
    });
    QString number = text(compact, std::abs(value));
    number.replace(u'K', u'k');

    QString symbol;
    if (const auto code = currencyCode(currency)) {
        // The en_US symbol is whatever the currency formatter puts before the digits ("$", "CA$").
        const QString one = text(formatter(code, 0, 0), 1);
        qsizetype i = 0;
        while (i < one.size() && !one.at(i).isDigit())
            ++i;
        symbol = one.left(i);
    }
    return (value < 0 ? QStringLiteral("-") : QString()) + symbol + number;
}

QString format(const QString &key, std::optional<double> value, const std::optional<QString> &currency)
{
    if (!value) return QStringLiteral("—");
    const double v = *value;
    if (key.endsWith(QLatin1String("_roas"))) return jsFixed(v, 2) + u'x';
    if (key == QLatin1String("ascension")) return jsFixed(v, 0) + u'%';
    if (key == QLatin1String("ctr")) return jsFixed(v, 2) + u'%';
    if (isCountKey(key)) return text(formatter(std::nullopt, 0, 0), whole(v));

    const auto code = currencyCode(currency);
    const int max = std::abs(v) < 100 ? 2 : 0;
    const int min = code ? std::min(max, currencyDigits(*code)) : 0;
    return text(formatter(code, min, max), v);
}

QString jsFixed(double value, int digits)
{
    digits = std::max(digits, 0);
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");

    // Far more places than are kept, so the digit after the last kept one is the exact double's.
    const int places = digits + 30;
    const double magnitude = std::abs(value);
    std::string printed(std::snprintf(nullptr, 0, "%.*f", places, magnitude) + 1, '\0');
    std::snprintf(printed.data(), printed.size(), "%.*f", places, magnitude);
    printed.pop_back();

    const auto dot = printed.find('.');
    const std::string integer = printed.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : printed.substr(dot + 1);
    std::string kept = integer + fraction.substr(0, digits);

    if (size_t(digits) < fraction.size() && fraction[digits] >= '5') {
        bool carry = true;
        for (auto i = kept.size(); carry && i-- > 0;) {
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                carry = false;
            }
        }
        if (carry) kept.insert(kept.begin(), '1');
    }

    const std::string whole = kept.substr(0, kept.size() - digits);
    std::string result = value < 0 ? "-" + whole : whole;
    if (digits > 0) result += '.' + kept.substr(kept.size() - digits);
    return QString::fromLatin1(result);
}

} // namespace LocalScope

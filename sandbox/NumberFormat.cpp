/*
 * Writes numbers as text through ICU formatters, apart from `jsFixed`, which rounds digit by digit
 * itself. `cell`, `tile` and `token` each pick decimals and units for one place of display and
 * then go through `number`, `compactText` or `jsFixed`. The formatters live in one cache shared
 * between threads and guarded by cacheMutex.
 */
#include "NumberFormat.h"

#include <QStringList>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>

namespace {

using icu::number::LocalizedNumberFormatter;
using icu::number::NumberFormatter;
using icu::number::Precision;

// Both libraries store UTF-16, so the units are copied over without conversion.
QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

std::mutex cacheMutex;

// Building a formatter is far costlier than using one, so they are kept by their settings.
const LocalizedNumberFormatter &formatter(const std::optional<QString> &currency, int min, int max,
                                          bool compact)
{
    // std::map keeps references stable while other threads add entries.
    static std::map<QString, LocalizedNumberFormatter> cache;
    // Upper case lets "usd" and "USD" share one entry. Any new setting has to join this key, or
    // calls with different settings would get the same formatter.
    QString key =
        QString("%1|%2|%3|%4").arg(currency.value_or(QString()).toUpper()).arg(min).arg(max).arg(compact);
    std::lock_guard lock(cacheMutex);
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    UErrorCode status = U_ZERO_ERROR;
    auto f = NumberFormatter::withLocale(icu::Locale("en_US"))
                 .roundingMode(UNUM_ROUND_HALFUP)
                 .precision(Precision::minMaxFraction(min, max));
    if (compact) f = f.notation(icu::number::Notation::compactShort());
    if (currency) {
        icu::UnicodeString code = toUnicode(currency->toUpper());
        icu::CurrencyUnit unit(code.getTerminatedBuffer(), status);
        // A code ICU refuses leaves the formatter in plain decimal style.
        if (U_SUCCESS(status)) f = f.unit(unit);
    }
    return cache.emplace(key, f).first->second;
}

QString format(const LocalizedNumberFormatter &f, double value)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = f.formatDouble(value, status).toString(status);
    return U_SUCCESS(status) ? toQString(text) : QString();
}

bool isCountKey(const QString &key)
{
    static const QStringList counts{"impressions", "clicks",       "linkClicks", "landingPageViews",
                                    "leads",       "appointments", "addToCarts", "dms"};
    return key.endsWith("_sales") || counts.contains(key);
}

} // namespace

double NumberFormat::wholeHalfUp(double value)
{
    return std::floor(value + 0.5);
}

QString NumberFormat::compactText(double value, const std::optional<QString> &currency, int digits)
{
    // The number is formatted without sign or currency so that both can go in front and the K
    // replacement cannot touch a currency symbol: -2400 in USD with one digit gives "-$2.4k".
    QString text = format(formatter(std::nullopt, 0, digits, true), std::fabs(value));
    text.replace('K', 'k');
    QString symbol;
    if (currency) {
        // Formats 1 in the currency and keeps what precedes the digit, as in "$" from "$1".
        QString one = format(formatter(currency, 0, 0, false), 1);
        for (QChar c : one) {
            if (c.isDigit()) break;
            symbol += c;
        }
    }
    return (value < 0 ? "-" : "") + symbol + text;
}

QString NumberFormat::number(double value, const std::optional<QString> &currency, int minDigits,
                             int maxDigits)
{
    return format(formatter(currency, minDigits, maxDigits, false), value);
}

int NumberFormat::currencyDigits(const QString &currency)
{
    icu::UnicodeString code = toUnicode(currency.toUpper());
    UErrorCode status = U_ZERO_ERROR;
    int digits = ucurr_getDefaultFractionDigits(code.getTerminatedBuffer(), &status);
    return U_SUCCESS(status) ? digits : 2;
}

QString NumberFormat::cell(const QString &key, std::optional<double> value,
                           const std::optional<QString> &currency)
{
    if (!value) return QStringLiteral("—");
    double v = *value;
    if (key.endsWith("_roas")) return jsFixed(v, 2) + "x";
    if (key == "ascension") return jsFixed(v, 0) + "%";
    if (key == "ctr") return jsFixed(v, 2) + "%";
    if (isCountKey(key)) return number(wholeHalfUp(v), std::nullopt, 0, 0);
    // Amounts under 100 keep cents: in USD 42.5 gives "$42.50" and 142.5 gives "$143". The minimum
    // is capped by the maximum because ICU rejects a range where it is larger.
    int max = std::fabs(v) < 100 ? 2 : 0;
    int min = currency ? std::min(max, currencyDigits(*currency)) : 0;
    return number(v, currency, min, max);
}

QString NumberFormat::jsFixed(double value, int digits)
{
    char buffer[512];
    // The 30 extra decimals show on which side of a half the binary value lies: 1.005 is stored
    // slightly below, so two digits give "1.00", while an exact 2.5 gives "3" with none.
    std::snprintf(buffer, sizeof buffer, "%.*f", digits + 30, std::fabs(value));
    QString printed = QString::fromLatin1(buffer);
    int dot = printed.indexOf('.');
    QString integer = dot < 0 ? printed : printed.left(dot);
    QString fraction = dot < 0 ? QString() : printed.mid(dot + 1);
    QString kept = integer + fraction.left(digits);
    QChar next = digits < fraction.size() ? fraction[digits] : QChar('0');
    if (next >= '5') {
        int i = kept.size() - 1;
        // Carries through nines: 9.996 to two digits has kept "999", which turns into "000" and
        // gains a leading 1, giving "10.00".
        for (; i >= 0; --i) {
            if (kept[i] == '9') {
                kept[i] = '0';
                continue;
            }
            kept[i] = QChar(kept[i].unicode() + 1);
            break;
        }
        if (i < 0) kept.prepend('1');
    }
    QString result = kept.left(kept.size() - digits);
    if (digits > 0) result += "." + kept.right(digits);
    return (value < 0 ? "-" : "") + result;
}

QString NumberFormat::tile(Kind kind, std::optional<double> value, const std::optional<QString> &currency,
                           bool compact)
{
    if (!value) return QStringLiteral("—");
    double v = *value;
    switch (kind) {
    case Kind::Ratio:
        return number(v, std::nullopt, 2, 2) + "x";
    case Kind::Count: {
        // Rounded before the threshold test, so a compact 999.6 reads "1k" and not "1,000".
        double whole = wholeHalfUp(v);
        if (compact && std::fabs(whole) >= 1000) return compactText(whole, std::nullopt, 1);
        return number(whole, std::nullopt, 0, 0);
    }
    case Kind::Money:
        if (compact && std::fabs(v) >= 1000) return compactText(v, currency, 1);
        int d = currency ? currencyDigits(*currency) : 2;
        double nearest = std::round(v);
        // Decimals appear only for amounts under 100 that are not whole: "$42.50" but "$42". The
        // tolerance ignores floating-point residue.
        if (!(std::fabs(v) < 100 && d >= 1 && std::fabs(v - nearest) > 0.00000001)) d = 0;
        return number(v, currency, d, d);
    }
    return {};
}

QString NumberFormat::token(Kind kind, double value, const std::optional<QString> &currency, bool compact,
                            int digits)
{
    if (kind == Kind::Count) {
        double whole = wholeHalfUp(value);
        if (compact && std::fabs(whole) >= 1000)
            return compactText(whole, std::nullopt, digits < 0 ? 1 : digits);
        return number(whole, std::nullopt, 0, 0);
    }
    // Counts have returned by now, so only money and ratios are refused without a currency.
    if (!currency) return QStringLiteral("Currency unavailable");
    if (kind == Kind::Ratio) {
        int d = digits < 0 ? 2 : digits;
        // No "x" is added, since templates such as "{roas.2}x" write their own.
        return number(value, std::nullopt, d, d);
    }
    if (compact && std::fabs(value) >= 1000) return compactText(value, currency, digits < 0 ? 1 : digits);
    int d = digits < 0 ? 0 : digits;
    return number(value, currency, d, d);
}

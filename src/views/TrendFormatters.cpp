/*
 * Formats numbers, amounts and compact values with ICU. Each formatting function describes its
 * settings in a key and asks the shared cache for the formatter under that key, passing a lambda
 * that can build it. The currency symbol is not looked up but cut from a formatted amount.
 */
#include "views/TrendFormatters.h"

#include "state/FormatterCache.h"
#include "state/LocalScope.h"
#include "state/NumberFormatter.h"

#include <algorithm>
#include <unicode/locid.h>

namespace TrendFormatters {

namespace {

using icu::number::Notation;
using icu::number::Precision;
using LocalScope::build;
using LocalScope::isIsoCode;
using LocalScope::NumberFormatter;
using LocalScope::text;

} // namespace

QString number(double value, int min, int max, bool grouping)
{
    // Every argument that shapes the formatter has to be in the key, or calls with different
    // settings would share one formatter. The value itself stays out, as it is only applied
    // afterwards.
    const QString key = QStringLiteral("trend|number|%1|%2|%3").arg(min).arg(max).arg(grouping);
    return text(LocalScope::formatters().get(
                    key,
                    [&] {
                        return build(icu::number::NumberFormatter::with()
                                         .precision(Precision::minMaxFraction(min, max))
                                         .grouping(grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF));
                    }),
                value);
}

std::optional<QString> currency(double value, const QString &code, int digits)
{
    // Upper case comes before both the check and the key, so "usd" and "USD" use the same entry.
    const QString upper = code.toUpper();
    // ICU would quietly cut a longer code to three letters and show a made-up currency.
    if (!isIsoCode(upper)) return std::nullopt;
    const QString key = QStringLiteral("trend|currency|%1|%2").arg(upper).arg(digits);
    const auto formatter = LocalScope::formatters().get(key, [&] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::CurrencyUnit unit(reinterpret_cast<const char16_t *>(upper.utf16()), status);
        // A failure still yields an object, one made from `nullopt`, because the pointer is
        // dereferenced below without a null check.
        if (U_FAILURE(status)) return std::make_shared<const NumberFormatter>(std::nullopt);
        return build(icu::number::NumberFormatter::with().unit(unit).precision(
            Precision::minMaxFraction(digits, digits)));
    });
    return formatter->string(value);
}

QString compact(double value)
{
    // Has no settings, so one fixed key is enough. 1260 becomes "1.3K", and 3000000 becomes "3M"
    // without a trailing zero.
    return text(LocalScope::formatters().get(QStringLiteral("trend|compact"),
                                             [] {
                                                 return build(
                                                     icu::number::NumberFormatter::with()
                                                         .notation(Notation::compactShort())
                                                         .precision(Precision::minMaxFraction(0, 1)));
                                             }),
                value);
}

QString currencySymbol(const QString &code)
{
    // Formats the amount 1 and keeps what precedes the first digit: "$1" gives "$". A rejected
    // code leaves the text empty, and so the symbol too. Trimming removes the space that can stand
    // between a letter code and the digits.
    const QString one = currency(1, code, 0).value_or(QString());
    qsizetype i = 0;
    while (i < one.size() && !one.at(i).isDigit())
        ++i;
    return one.left(i).trimmed();
}

int currencyDigits(const QString &code)
{
    return LocalScope::currencyDigits(code);
}

} // namespace TrendFormatters

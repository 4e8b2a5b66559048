#pragma once

#include <QString>
#include <optional>

// The en_US texts of the trend chart, built once per setting through the shared formatter cache.
namespace TrendFormatters {

// Plain number with `min` to `max` fraction digits, grouped or not.
QString number(double value, int min, int max, bool grouping = true);
// Currency text with exactly `digits` fraction digits; nothing when the code is not a currency.
std::optional<QString> currency(double value, const QString &code, int digits);
// Compact-name text ("1.2K", "3M") with 0 to 1 fraction digits.
QString compact(double value);
// What the currency formatter puts before the digits ("$", "CA$"); empty when it puts nothing.
QString currencySymbol(const QString &code);
// The currency's own fraction digits.
int currencyDigits(const QString &code);

} // namespace TrendFormatters

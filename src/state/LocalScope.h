#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Locale;
U_NAMESPACE_END

// Local rendering of the status line and local number formatting, so that a change of the account
// selection can show new numbers without a round trip to the service. Pure functions, safe on any
// thread; the only shared state is the formatter cache.
namespace LocalScope {

class FormatterCache;
class NumberFormatter;

// The numbers the local line and tiles are rendered from.
struct FrontEnd {
    double spend = 0;
    double revenue = 0;
    double sales = 0;
    // ISO 4217 code; absent when the service did not settle on one currency.
    std::optional<QString> currency;

    bool operator==(const FrontEnd &) const = default;
};

// Token name -> kind ("money", "ratio" or "count").
const QHash<QString, QString> &tokenKinds();
// Revenue variants the token grammar recognises (only some render locally).
const QSet<QString> &sources();
// Period keys the token grammar recognises.
const QSet<QString> &periods();

// Every formatter uses this locale, whatever the user's own is.
const icu::Locale &locale();
FormatterCache &formatters();

// Compact text such as "$2.4k" or "-1.3M", with 0 up to `digits` fraction digits.
QString compactText(double value, const std::optional<QString> &currency, int digits);
// Cached en_US formatter, half-up: currency style when a currency is given, decimal otherwise.
std::shared_ptr<const NumberFormatter> formatter(const std::optional<QString> &currency, int min, int max);
// ISO 4217 minor units of the currency.
int currencyDigits(const QString &currency);
// Text of one sources-table cell for the column `key`.
QString format(const QString &key, std::optional<double> value, const std::optional<QString> &currency);
// Number.prototype.toFixed: halves rounded upwards on the exact stored double.
QString jsFixed(double value, int digits);

} // namespace LocalScope

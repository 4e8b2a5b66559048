#pragma once

#include "records/Payload.h"
#include "records/SourceMetrics.h"
#include "records/SourcesTablePayload.h"
#include "state/FrontEnd.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <unicode/numberformatter.h>
#include <unicode/uversion.h>
#include <utility>

U_NAMESPACE_BEGIN
class Locale;
U_NAMESPACE_END

// Local recomputation of the dashboard for a subset of ad accounts (tiles, status line, sources table)
// and the en_US number formatting it shares with the status line, so that a change of the account
// selection shows new numbers without a round trip to the service. Pure functions, safe on any
// thread; the only shared state is the formatter cache. "Nothing" back means: ask the service.
namespace LocalScope {

class FormatterCache;
class NumberFormatter;

// Token name -> kind ("money", "ratio" or "count").
const QHash<QString, QString> &tokenKinds();
// Revenue variants the token grammar recognises (only some render locally).
const QSet<QString> &sources();
// Period keys the token grammar recognises.
const QSet<QString> &periods();

// Every formatter uses this locale, whatever the user's own is.
const icu::Locale &locale();
FormatterCache &formatters();

// The settings in the shared locale; a formatter that formats nothing when ICU refuses them.
std::shared_ptr<const NumberFormatter> build(icu::number::UnlocalizedNumberFormatter settings);
// The formatter's text for the value, empty when it has none.
QString text(const std::shared_ptr<const NumberFormatter> &formatter, double value);
// Three upper-case ASCII letters, the shape ICU needs of a currency code.
bool isIsoCode(const QString &code);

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

// Break-even return on ad spend by funnel ROAS column key; a key not in the map means 1. Without a
// map, recolor leaves tones as they are.
using Baselines = std::optional<QMap<QString, double>>;

// Column keys whose values can be computed from summed metrics (besides the funnel keys).
const QSet<QString> &derivableKeys();

// The status line of the payload's template for its timeframe, or nothing when only the service can
// render it faithfully.
std::optional<QString> line(const Payload &payload, const FrontEnd &fe,
                            const QList<Payload::AccountCounts> &picked, bool compact);
// Sum of one count over the accounts; nothing as soon as one account lacks it, 0 for none.
std::optional<double> sum(const QList<Payload::AccountCounts> &counts,
                          std::optional<double> Payload::AccountCounts::*field);

// The payload narrowed to `accounts`, or nothing when it cannot be recomputed faithfully.
std::optional<Payload> apply(const std::optional<Payload> &payload, const QSet<QString> &accounts,
                             const Baselines &baselines);
// The table with its return-on-ad-spend cells judged against the baselines.
SourcesTablePayload recolor(SourcesTablePayload table, const Baselines &baselines);

// The table narrowed to the accounts' children, with the summed metrics of all of them.
std::optional<std::pair<SourcesTablePayload, SourceMetrics>>
scope(const SourcesTablePayload &table, const QSet<QString> &accounts, const Baselines &baselines);
// The tiles with values recomputed from `fe`, or nothing when one of them cannot be.
std::optional<QList<Payload::Tile>> tiles(const QList<Payload::Tile> &tiles, const FrontEnd &fe,
                                          std::optional<double> activeCampaigns, bool compact);
// The cells of one row of `table` for the given metrics, by column key.
SourcesTablePayload::Cells cells(const SourceMetrics &metrics, const SourcesTablePayload &table,
                                 const SourcesTablePayload::Funnel &funnel, const Baselines &baselines);
// The number behind one column for the given metrics; nothing when the cell shows no number.
std::optional<double> value(const QString &key, const SourceMetrics &metrics,
                            const SourcesTablePayload::Funnel &funnel);

} // namespace LocalScope

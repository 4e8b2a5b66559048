#pragma once

#include <QString>
#include <optional>
#include <unicode/numberformatter.h>

namespace LocalScope {

// One configured ICU formatter. ICU formatters are immutable once built, so a single instance is
// shared by every thread that asks the cache for the same settings.
class NumberFormatter {
public:
    // No formatter (ICU refused the settings, e.g. a malformed currency code) formats to nothing.
    explicit NumberFormatter(std::optional<icu::number::LocalizedNumberFormatter> formatter);

    // The formatted text, or nothing when ICU produces none.
    std::optional<QString> string(double value) const;

private:
    std::optional<icu::number::LocalizedNumberFormatter> formatter;
};

} // namespace LocalScope

#include "state/NumberFormatter.h"

namespace LocalScope {

NumberFormatter::NumberFormatter(std::optional<icu::number::LocalizedNumberFormatter> formatter)
    : formatter(std::move(formatter))
{}

std::optional<QString> NumberFormatter::string(double value) const
{
    if (!formatter) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber formatted = formatter->formatDouble(value, status);
    // The temporary string aliases the result's buffer; it is copied once, into the QString.
    const icu::UnicodeString text = formatted.toTempString(status);
    if (U_FAILURE(status)) return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace LocalScope

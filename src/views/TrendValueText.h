#pragma once

#include "records/TrendSeries.h"

#include <QString>
#include <optional>

// The text of one series value, as the value labels and the value card show it.
namespace TrendValueText {

// "—" without a (finite) value; "3.21x" for ratios, "12.5%" for percentages, currency texts for
// money and plain numbers otherwise.
QString of(const TrendSeries &series, std::optional<double> value);

} // namespace TrendValueText

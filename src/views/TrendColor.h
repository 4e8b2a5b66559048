#pragma once

#include <QColor>
#include <QString>
#include <optional>

// A series colour as the service writes it: an optional "#" and six hexadecimal digits (RGB).
namespace TrendColor {

// Nothing for any other text, so the caller picks its own fallback.
std::optional<QColor> parse(const QString &text);

} // namespace TrendColor

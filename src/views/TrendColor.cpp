#include "views/TrendColor.h"

#include <cctype>

namespace TrendColor {

std::optional<QColor> parse(const QString &text)
{
    const QStringView digits = text.startsWith(u'#') ? QStringView(text).mid(1) : QStringView(text);
    if (digits.size() != 6) return std::nullopt;
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // toInt would accept a sign or spaces; every character has to be a hex digit.
        for (const QChar c : digits.mid(i * 2, 2))
            if (c.unicode() > 0x7f || !std::isxdigit(c.unicode())) return std::nullopt;
        channels[i] = digits.mid(i * 2, 2).toInt(&ok, 16);
        if (!ok) return std::nullopt;
    }
    return QColor::fromRgb(channels[0], channels[1], channels[2]);
}

} // namespace TrendColor

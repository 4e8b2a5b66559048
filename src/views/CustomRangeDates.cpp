#include "views/CustomRangeDates.h"

#include "views/DayFormat.h"

QDate CustomRangeDates::initialFrom(const std::optional<Range> &range, const QDate &today)
{
    if (range) {
        if (const auto day = DayFormat::parse(range->first)) return *day;
    }
    const QDate first(today.year(), today.month(), 1);
    return first.isValid() ? first : today;
}

QDate CustomRangeDates::initialTo(const std::optional<Range> &range, const QDate &today)
{
    if (range) {
        if (const auto day = DayFormat::parse(range->second)) return *day;
    }
    return today;
}

CustomRangeDates::Range CustomRangeDates::apply(const QDate &from, const QDate &to)
{
    return {DayFormat::write(from), DayFormat::write(std::max(to, from))};
}

QString CustomRangeDates::periodKey(const Range &range)
{
    return QStringLiteral("custom:") + range.first + QLatin1Char(':') + range.second;
}

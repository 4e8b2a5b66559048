/*
 * Converts between the day texts of a range, the dates the form works with and what a user types.
 * It keeps no state, and today and the locale are passed in, so results depend only on the
 * arguments.
 */
#include "views/CustomRangeDates.h"

#include "views/DayFormat.h"

#include <QRegularExpression>

QDate CustomRangeDates::initialFrom(const std::optional<Range> &range, const QDate &today)
{
    // A start text that can't be parsed falls through to the default, independently of the end.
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

QString CustomRangeDates::fieldFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // "M/d/yy" becomes "M/d/yyyy"; the check keeps a full "yyyy" from being doubled.
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

namespace {

// "dd" and "MM" want two digits; "d" and "M" take one or two, so "5.3.24" reads like "05.03.24".
QString lenient(QString format)
{
    // The lookarounds match exactly two letters, so day and month names such as "dddd" or "MMM"
    // stay intact.
    static const QRegularExpression day(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression month(QStringLiteral("(?<!M)MM(?!M)"));
    return format.replace(day, QStringLiteral("d")).replace(month, QStringLiteral("M"));
}

} // namespace

std::optional<QDate> CustomRangeDates::parseTyped(const QString &text, const QLocale &locale)
{
    const QString typed = text.simplified();
    if (typed.isEmpty()) return std::nullopt;
    const QString shortFormat = lenient(locale.dateFormat(QLocale::ShortFormat));
    if (!shortFormat.contains(QLatin1String("yyyy"))) {
        // Qt reads "yy" as 19yy; nobody picks an advertising range in the last century.
        const QDate day = locale.toDate(typed, shortFormat);
        // "3/5/24" with "M/d/yy" is read as 1924-03-05 and returned as 2024-03-05.
        if (day.isValid()) return day.addYears(100);
    }
    // Reached when the short format already has a full year or did not match; the second entry
    // accepts year-first dates in any locale.
    for (const QString &format : {lenient(fieldFormat(locale)), QStringLiteral("yyyy-M-d")}) {
        const QDate day = locale.toDate(typed, format);
        if (day.isValid()) return day;
    }
    return std::nullopt;
}

QString CustomRangeDates::startProblem(const QDate &day, const QDate &today)
{
    return day > latestStart(today) ? QStringLiteral("The start can't be after today.") : QString();
}

QString CustomRangeDates::endProblem(const QDate &day, const QDate &from, const QDate &today)
{
    // If the start lies after today, the latest end is the start itself, so only that one day
    // passes both checks.
    if (day < earliestEnd(from)) return QStringLiteral("The end can't be before the start.");
    if (day > latestEnd(from, today)) return QStringLiteral("The end can't be after today.");
    return {};
}

CustomRangeDates::Range CustomRangeDates::apply(const QDate &from, const QDate &to)
{
    // An end before the start is raised to it: 10 May to 3 May becomes 10 May to 10 May.
    return {DayFormat::write(from), DayFormat::write(std::max(to, from))};
}

QString CustomRangeDates::periodKey(const Range &range)
{
    return QStringLiteral("custom:") + range.first + QLatin1Char(':') + range.second;
}

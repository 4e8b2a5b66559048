#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>
#include <utility>

// The dates of the custom range form: where it starts, what its pickers allow, and what Apply sends.
class CustomRangeDates {
public:
    using Range = std::pair<QString, QString>; // start and end day texts

    // The current range's start, else the first of this month.
    static QDate initialFrom(const std::optional<Range> &range, const QDate &today);
    // The current range's end, else today.
    static QDate initialTo(const std::optional<Range> &range, const QDate &today);

    static QDate latestStart(const QDate &today) { return today; }
    static QDate earliestEnd(const QDate &from) { return from; }
    static QDate latestEnd(const QDate &from, const QDate &today) { return std::max(from, today); }

    // How a day shows in the form's fields: the locale's short date, with the year in full so that a typed
    // year is never read in the wrong century.
    static QString fieldFormat(const QLocale &locale);
    // A typed day: the field's format, the locale's short date (a two-digit year is in this century) or
    // yyyy-MM-dd. Nothing when the text is not a day.
    static std::optional<QDate> parseTyped(const QString &text, const QLocale &locale);

    // Why a day cannot be a start or an end; empty when it can.
    static QString startProblem(const QDate &day, const QDate &today);
    static QString endProblem(const QDate &day, const QDate &from, const QDate &today);

    // The day texts to send; the end is never before the start.
    static Range apply(const QDate &from, const QDate &to);
    static QString periodKey(const Range &range);
};

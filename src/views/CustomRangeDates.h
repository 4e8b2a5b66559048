#pragma once

#include <QDate>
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

    // The day texts to send; the end is never before the start.
    static Range apply(const QDate &from, const QDate &to);
    static QString periodKey(const Range &range);
};

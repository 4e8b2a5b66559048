#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

// The day texts of a custom range ("yyyy-MM-dd", locale independent) and how they are shown.
class DayFormat {
public:
    static std::optional<QDate> parse(const QString &text);
    static QString write(const QDate &day);

    // Abbreviated month and day number in the user's locale ("Mar 5" in English); a text that does not
    // parse is shown as it is.
    static QString dayLabel(const QString &text, const QLocale &locale);
    // One day label for a one-day range, else both joined by an en dash.
    static QString rangeLabel(const QString &start, const QString &end, const QLocale &locale);
};

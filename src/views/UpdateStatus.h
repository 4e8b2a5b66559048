#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The footer's note of when the figures on screen were fetched.
class UpdateStatus {
public:
    // How often the note is redrawn while the popup is open.
    static constexpr int refreshSeconds = 15;

    static QString ago(const QDateTime &date, const QDateTime &now);
    // "Updating…" while a load runs.
    static QString text(bool loading, const QDateTime &date, const QDateTime &now);
    // "Last updated" and the time of day, in the user's locale.
    static QString toolTip(const QDateTime &date, const QLocale &locale);
};

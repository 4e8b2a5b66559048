/*
 * Words the age of the figures in whole units, rounded down, and gives the fetch time in local
 * time.
 */
#include "views/UpdateStatus.h"

QString UpdateStatus::ago(const QDateTime &date, const QDateTime &now)
{
    // Negative when `date` is ahead of `now`, which also reads as just now; 3599 s gives 59m and
    // 90000 s gives 1d.
    const qint64 s = date.secsTo(now);
    if (s <= 59) return QStringLiteral("Updated just now");
    if (s <= 3599) return QStringLiteral("Updated %1m ago").arg(s / 60);
    if (s >= 86400) return QStringLiteral("Updated %1d ago").arg(s / 86400);
    return QStringLiteral("Updated %1h ago").arg(s / 3600);
}

QString UpdateStatus::text(bool loading, const QDateTime &date, const QDateTime &now)
{
    return loading ? QStringLiteral("Updating…") : ago(date, now);
}

QString UpdateStatus::toolTip(const QDateTime &date, const QLocale &locale)
{
    return QStringLiteral("Last updated ") + locale.toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

#pragma once

#include <QDate>
#include <QJsonArray>
#include <QString>
#include <optional>

// A date range the client asked for, resolved against the service clock, with the range it is compared
// to. Days are UTC days since 1970.
struct Period {
    QString key;   // as the client names it, "custom:FROM:TO" for a custom range
    QString label; // display label
    qint64 from = 0;
    qint64 to = 0;
    qint64 compareFrom = 0;
    qint64 compareTo = 0;
    qint64 compareNowMs = 0; // the moment the comparison range is read at, so a running day meets its match
    QString comparedTo;

    qint64 days() const { return to - from + 1; }

    // Resolves a period key, or "custom" with `from` and `to` days. Returns nothing and sets `error` for a
    // key the service does not know or a malformed range.
    static std::optional<Period> resolve(const QString &key, const QString &fromText, const QString &toText,
                                         qint64 nowMs, QString *error);
    // The periods the service offers for selection, as {"key", "label"} objects.
    static QJsonArray offered();

    static QDate date(qint64 day) { return QDate(1970, 1, 1).addDays(day); }
    static qint64 day(QDate date) { return QDate(1970, 1, 1).daysTo(date); }
    static QString dayText(qint64 day) { return date(day).toString("yyyy-MM-dd"); }
};

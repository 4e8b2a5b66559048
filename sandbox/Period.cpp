/*
 * Turns a period key into a range of day numbers, the range it is compared with, and the moment up
 * to which that comparison is read. The key picks one branch, which sets the range first and then
 * the comparison; the last step derives the reading time from both. A refusal leaves its reason in
 * `error` and returns nothing. The preset table supplies the labels and also decides which
 * "last_N" keys exist.
 */
#include "Period.h"

#include <QJsonObject>
#include <QLocale>

namespace {

constexpr qint64 dayMs = 86400000;
// Counted in days with both ends included, which is why the check below uses >= on the difference.
constexpr qint64 longestCustomRange = 3660;

struct Preset {
    const char *key;
    const char *label;
};

const Preset presets[] = {
    {"today", "Today"},          {"yesterday", "Yesterday"},   {"today_yesterday", "Today and yesterday"},
    {"last_7", "Last 7 days"},   {"last_14", "Last 14 days"},  {"last_28", "Last 28 days"},
    {"last_30", "Last 30 days"}, {"last_90", "Last 90 days"},  {"this_week", "This week"},
    {"last_week", "Last week"},  {"this_month", "This month"}, {"last_month", "Last month"},
    {"this_year", "This year"},  {"last_year", "Last year"},
};

// A key added here needs a row in `presets`, or it is offered with an empty label.
const char *offeredKeys[] = {"today",   "yesterday",  "last_7",     "last_14",
                             "last_30", "this_month", "last_month", "last_90"};

QString presetLabel(const QString &key)
{
    for (const auto &preset : presets)
        if (key == preset.key) return preset.label;
    return {};
}

QString rangeLabel(QDate from, QDate to)
{
    QLocale en(QLocale::English, QLocale::UnitedStates);
    if (from == to) return en.toString(from, "MMM d, yyyy");
    if (from.year() == to.year()) return en.toString(from, "MMM d") + " – " + en.toString(to, "MMM d, yyyy");
    return en.toString(from, "MMM d, yyyy") + " – " + en.toString(to, "MMM d, yyyy");
}

} // namespace

std::optional<Period> Period::resolve(const QString &key, const QString &fromText, const QString &toText,
                                      qint64 nowMs, QString *error)
{
    // Days are whole multiples of 24 hours, so no time zone or clock change enters the arithmetic.
    const qint64 today = nowMs / dayMs;
    const QDate todayDate = date(today);
    Period p;
    p.key = key;
    p.label = presetLabel(key);

    QString customFrom = fromText, customTo = toText;
    bool custom = key == "custom";
    // The long form "custom:from:to" carries its own days and overrides the two arguments. With
    // any other number of parts it falls through to the unknown-period error.
    if (!custom && key.startsWith("custom:")) {
        QStringList pieces = key.split(':', Qt::SkipEmptyParts);
        if (pieces.size() == 3) {
            custom = true;
            customFrom = pieces[1];
            customTo = pieces[2];
        }
    }

    // The comparison is the same number of days just before, read at the same point of its last day.
    auto precedingDays = [&] {
        // Uses p.from and p.to, so they must be set before the call: days 94 to 100 are compared
        // with 87 to 93.
        p.compareTo = p.from - 1;
        p.compareFrom = p.compareTo - (p.to - p.from);
    };

    if (custom) {
        QDate from = QDate::fromString(customFrom, "yyyy-MM-dd");
        QDate to = QDate::fromString(customTo, "yyyy-MM-dd");
        if (!from.isValid() || !to.isValid()) {
            *error = "A custom range needs \"from\" and \"to\" days written yyyy-MM-dd";
            return std::nullopt;
        }
        if (from > to) {
            *error = "The custom range ends before it starts";
            return std::nullopt;
        }
        if (from.daysTo(to) >= longestCustomRange) {
            *error = "The custom range is longer than 10 years";
            return std::nullopt;
        }
        // The stored key holds both days, so it can be resolved again without separate arguments.
        p.key = "custom:" + customFrom + ":" + customTo;
        p.from = day(from);
        p.to = day(to);
        p.label = rangeLabel(from, to);
        precedingDays();
        p.comparedTo = "previous " + QString::number(p.days()) + (p.days() == 1 ? " day" : " days");
    } else if (key == "today") {
        p.from = p.to = today;
        precedingDays();
        p.comparedTo = "yesterday";
    } else if (key == "yesterday") {
        p.from = p.to = today - 1;
        precedingDays();
        p.comparedTo = "the day before";
    } else if (key == "today_yesterday") {
        p.from = today - 1;
        p.to = today;
        precedingDays();
        p.comparedTo = "previous 2 days";
    } else if (key.startsWith("last_") && key != "last_week" && key != "last_month" && key != "last_year") {
        bool ok = false;
        int n = key.mid(5).toInt(&ok);
        // The label test limits N to the presets: "last_5" parses as a number but has no label and
        // is refused.
        if (!ok || p.label.isEmpty()) {
            *error = "Unknown period \"" + key + "\"";
            return std::nullopt;
        }
        p.from = today - n + 1;
        p.to = today;
        precedingDays();
        p.comparedTo = "previous " + QString::number(n) + " days";
    } else if (key == "this_week" || key == "last_week") {
        qint64 monday = today - (todayDate.dayOfWeek() - 1);
        if (key == "this_week") {
            p.from = monday;
            p.to = today;
        } else {
            p.from = monday - 7;
            p.to = monday - 1;
        }
        // Moving back exactly 7 days matches weekday with weekday, so a Wednesday compares Monday
        // to Wednesday of both weeks.
        p.compareFrom = p.from - 7;
        p.compareTo = p.to - 7;
        p.comparedTo = key == "this_week" ? "last week" : "the week before";
    } else if (key == "this_month" || key == "last_month") {
        QDate first(todayDate.year(), todayDate.month(), 1);
        if (key == "this_month") {
            p.from = day(first);
            p.to = today;
            QDate previous = first.addMonths(-1);
            p.compareFrom = day(previous);
            // Capped at the end of the previous month: on 31 March, 30 days after 1 February would
            // run into March.
            p.compareTo = std::min(day(previous) + (p.to - p.from), day(first) - 1);
            p.comparedTo = "last month";
        } else {
            QDate previous = first.addMonths(-1);
            p.from = day(previous);
            p.to = day(first) - 1;
            p.compareFrom = day(previous.addMonths(-1));
            p.compareTo = day(previous) - 1;
            p.comparedTo = "the month before";
        }
    } else if (key == "this_year" || key == "last_year") {
        QDate first(todayDate.year(), 1, 1);
        if (key == "this_year") {
            p.from = day(first);
            p.to = today;
            p.compareFrom = day(first.addYears(-1));
            // Qt turns 29 February into 28 February when the earlier year has no such day.
            p.compareTo = day(todayDate.addYears(-1));
            p.comparedTo = "last year";
        } else {
            p.from = day(first.addYears(-1));
            p.to = day(first) - 1;
            p.compareFrom = day(first.addYears(-2));
            p.compareTo = day(first.addYears(-1)) - 1;
            p.comparedTo = "the year before";
        }
    } else {
        *error = "Unknown period \"" + key + "\"";
        return std::nullopt;
    }

    // A range that runs to today is compared with its match read at the same time of day.
    qint64 shift = p.to - p.compareTo;
    p.compareNowMs = p.to >= today ? nowMs - shift * dayMs : (p.compareTo + 1) * dayMs;
    return p;
}

QJsonArray Period::offered()
{
    QJsonArray list;
    for (const char *key : offeredKeys)
        list.append(QJsonObject{{"key", key}, {"label", presetLabel(key)}});
    return list;
}

/*
 * Holds the two days being edited and gives them to the store as a period key only on apply.
 * Typing, stepping and calendar picks all end in setFrom or setTo, which enforce the limits from
 * CustomRangeDates. The end's limits are measured from the start, so submit takes the start first.
 * The open calendar field and the shown month decide what can be picked, but do not change the
 * days themselves.
 */
#include "views/RangeFormModel.h"

#include "state/Store.h"
#include "views/AppState.h"
#include "views/CustomRangeDates.h"

RangeFormModel::RangeFormModel(QObject *parent)
    : RangeFormModel(AppState::shared().store(), Clock::system(), QLocale(), parent)
{}

RangeFormModel::RangeFormModel(Store &store, const Clock &clock, const QLocale &locale, QObject *parent)
    : QObject(parent), m_store(store), m_clock(clock), m_locale(locale)
{
    // The store's period is read only here; a later change of it does not move the fields.
    const auto range = Store::customRange(store.period());
    m_from = CustomRangeDates::initialFrom(range, today());
    m_to = CustomRangeDates::initialTo(range, today());
    m_shownMonth = QDate(m_from.year(), m_from.month(), 1);
}

QDate RangeFormModel::today() const
{
    // Converted to local time before the date is taken, so the day turns at local midnight.
    return m_clock.now().toLocalTime().date();
}

QString RangeFormModel::fromText() const
{
    return m_locale.toString(m_from, CustomRangeDates::fieldFormat(m_locale));
}

QString RangeFormModel::toText() const
{
    return m_locale.toString(m_to, CustomRangeDates::fieldFormat(m_locale));
}

bool RangeFormModel::canStepToOn() const
{
    return m_to < CustomRangeDates::latestEnd(m_from, today());
}

void RangeFormModel::setFrom(const QDate &day)
{
    // A refused day leaves both the field and any shown error as they were. Only the start is
    // checked: m_to does not move with it.
    if (!day.isValid() || day > CustomRangeDates::latestStart(today())) return;
    // Cleared before the equality test, so an allowed day removes an old error even when it is the
    // current one.
    setError({});
    if (day == m_from) return;
    m_from = day;
    emit changed();
}

void RangeFormModel::setTo(const QDate &day)
{
    // Both limits follow m_from, so the same day can be allowed or refused depending on the start.
    if (!day.isValid() || day < CustomRangeDates::earliestEnd(m_from) ||
        day > CustomRangeDates::latestEnd(m_from, today()))
        return;
    setError({});
    if (day == m_to) return;
    m_to = day;
    emit changed();
}

void RangeFormModel::stepFrom(int days)
{
    setFrom(m_from.addDays(days));
}

void RangeFormModel::stepTo(int days)
{
    setTo(m_to.addDays(days));
}

bool RangeFormModel::typeFrom(const QString &text)
{
    return type(StartField, text);
}

bool RangeFormModel::typeTo(const QString &text)
{
    return type(EndField, text);
}

bool RangeFormModel::type(Field field, const QString &text)
{
    const auto day = CustomRangeDates::parseTyped(text, m_locale);
    if (!day) {
        // Today is the example, written in the very format the field uses.
        const QString example = m_locale.toString(today(), CustomRangeDates::fieldFormat(m_locale));
        setError(QStringLiteral("“%1” is not a date: type it like %2.").arg(text.simplified(), example));
        return false;
    }
    // Asked before the setters run, because they drop a bad day without giving a reason.
    const QString problem = field == StartField ? CustomRangeDates::startProblem(*day, today())
                                                : CustomRangeDates::endProblem(*day, m_from, today());
    if (!problem.isEmpty()) {
        setError(problem);
        return false;
    }
    field == StartField ? setFrom(*day) : setTo(*day);
    // The same day typed another way: the field goes back to showing it as it always does.
    emit changed();
    return true;
}

void RangeFormModel::setError(const QString &error)
{
    if (m_error == error) return;
    m_error = error;
    emit errorChanged();
}

QDate RangeFormModel::firstAllowed() const
{
    // An invalid date stands for no lower limit, which is the case for the start.
    return m_calendarField == EndField ? CustomRangeDates::earliestEnd(m_from) : QDate();
}

QDate RangeFormModel::lastAllowed() const
{
    return m_calendarField == EndField ? CustomRangeDates::latestEnd(m_from, today())
                                       : CustomRangeDates::latestStart(today());
}

QString RangeFormModel::calendarTitle() const
{
    return m_locale.standaloneMonthName(m_shownMonth.month()) + QLatin1Char(' ') +
           QString::number(m_shownMonth.year());
}

bool RangeFormModel::canShowPreviousMonth() const
{
    const QDate first = firstAllowed();
    // With 10 March as the first allowed day, April (1 April) can go back, but March (1 March)
    // cannot.
    return !first.isValid() || m_shownMonth > first;
}

bool RangeFormModel::canShowNextMonth() const
{
    // The next month is offered once its first day is allowed: a last day of 1 April opens April,
    // 31 March does not.
    return m_shownMonth.addMonths(1) <= lastAllowed();
}

int RangeFormModel::dayKey(const QDate &day)
{
    // 5 March 2024 gives 20240305, so keys compare in date order. An invalid date gives 0, below
    // such keys.
    return day.isValid() ? day.year() * 10000 + day.month() * 100 + day.day() : 0;
}

int RangeFormModel::calendarFirst() const
{
    return dayKey(firstAllowed());
}

int RangeFormModel::calendarLast() const
{
    return dayKey(lastAllowed());
}

int RangeFormModel::calendarPicked() const
{
    return dayKey(m_calendarField == EndField ? m_to : m_from);
}

void RangeFormModel::toggleCalendar(Field field)
{
    // Asking for the other field while one is open skips this and switches straight over.
    if (field == m_calendarField || field == NoField) {
        closeCalendar();
        return;
    }
    m_calendarField = field;
    const QDate day = field == EndField ? m_to : m_from;
    m_shownMonth = QDate(day.year(), day.month(), 1);
    emit changed();
}

void RangeFormModel::closeCalendar()
{
    if (m_calendarField == NoField) return;
    m_calendarField = NoField;
    emit changed();
}

void RangeFormModel::showMonth(int months)
{
    const QDate month = m_shownMonth.addMonths(months);
    if (!month.isValid() || month == m_shownMonth) return;
    m_shownMonth = month;
    emit changed();
}

void RangeFormModel::pickDay(int year, int month, int day)
{
    const int key = dayKey(QDate(year, month, day));
    // 30 February is an invalid date, so its key is 0 and it is refused. Without a lower limit
    // calendarFirst is 0 and lets early days through.
    if (key == 0 || key < calendarFirst() || key > calendarLast()) return;
    if (m_calendarField == StartField) setFrom(QDate(year, month, day));
    if (m_calendarField == EndField) setTo(QDate(year, month, day));
    closeCalendar();
}

void RangeFormModel::apply()
{
    // Sent before the store changes, so directly connected listeners run while the old period is
    // still set.
    emit applied();
    m_store.selectTimeframe(CustomRangeDates::periodKey(CustomRangeDates::apply(m_from, m_to)));
}

bool RangeFormModel::submit(const QString &fromTyped, const QString &toTyped)
{
    // Text that still matches the field is not parsed again. A start taken here stays taken even
    // if the end then fails.
    if (fromTyped != fromText() && !typeFrom(fromTyped)) return false;
    if (toTyped != toText() && !typeTo(toTyped)) return false;
    apply();
    return true;
}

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
    const auto range = Store::customRange(store.period());
    m_from = CustomRangeDates::initialFrom(range, today());
    m_to = CustomRangeDates::initialTo(range, today());
}

QDate RangeFormModel::today() const
{
    return m_clock.now().toLocalTime().date();
}

QString RangeFormModel::fromText() const
{
    return m_locale.toString(m_from, QLocale::ShortFormat);
}

QString RangeFormModel::toText() const
{
    return m_locale.toString(m_to, QLocale::ShortFormat);
}

bool RangeFormModel::canStepToOn() const
{
    return m_to < CustomRangeDates::latestEnd(m_from, today());
}

void RangeFormModel::setFrom(const QDate &day)
{
    if (!day.isValid() || day > CustomRangeDates::latestStart(today()) || day == m_from) return;
    m_from = day;
    emit changed();
}

void RangeFormModel::setTo(const QDate &day)
{
    if (!day.isValid() || day < CustomRangeDates::earliestEnd(m_from) ||
        day > CustomRangeDates::latestEnd(m_from, today()) || day == m_to)
        return;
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

void RangeFormModel::apply()
{
    emit applied();
    m_store.selectTimeframe(CustomRangeDates::periodKey(CustomRangeDates::apply(m_from, m_to)));
}

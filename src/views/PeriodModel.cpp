/*
 * Turns the store's current period into what the period control shows. Nothing about the period is
 * kept here: the getters read the store afresh, and the store's periodChanged is passed on as
 * changed so that bindings read them again. A choice travels the other way, through select into
 * the store, and comes back as that signal.
 */
#include "views/PeriodModel.h"

#include "state/Store.h"
#include "views/AppState.h"
#include "views/DayFormat.h"
#include "views/PeriodPresets.h"

PeriodModel::PeriodModel(QObject *parent) : PeriodModel(AppState::shared().store(), QLocale(), parent) {}

PeriodModel::PeriodModel(Store &store, const QLocale &locale, QObject *parent)
    : QObject(parent), m_store(store), m_locale(locale)
{
    connect(&store, &Store::periodChanged, this, &PeriodModel::changed);
}

QVariantList PeriodModel::presets() const
{
    QVariantList list;
    const QString period = m_store.period();
    // No entry is selected when the period is not a preset key, as with a custom range.
    for (const PeriodPresets::Preset &preset : PeriodPresets::all()) {
        list.append(
            QVariantMap{{QStringLiteral("key"), preset.key},
                        {QStringLiteral("label"), preset.label},
                        {QStringLiteral("text"), PeriodPresets::buttonText(preset, Store::shortPeriods)},
                        {QStringLiteral("selected"), preset.key == period}});
    }
    return list;
}

bool PeriodModel::hasCustomRange() const
{
    return Store::customRange(m_store.period()).has_value();
}

QString PeriodModel::rangeLabel() const
{
    const auto range = Store::customRange(m_store.period());
    // Empty without a custom range, so the label needs no separate check.
    return range ? DayFormat::rangeLabel(range->first, range->second, m_locale) : QString();
}

QString PeriodModel::accessibleName() const
{
    return hasCustomRange() ? QStringLiteral("Custom range ") + rangeLabel() : toolTip;
}

QString PeriodModel::customItemText() const
{
    return hasCustomRange() ? QStringLiteral("Edit custom range…") : QStringLiteral("Custom range…");
}

void PeriodModel::select(const QString &key)
{
    m_store.selectTimeframe(key);
}

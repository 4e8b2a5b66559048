/*
 * Holds the fixed list of one-click periods and picks the text for their buttons.
 */
#include "views/PeriodPresets.h"

const QList<PeriodPresets::Preset> &PeriodPresets::all()
{
    // Built on the first call and then shared by reference, so callers can use positions in it as
    // stable indexes.
    static const QList<Preset> presets = {
        {QStringLiteral("today"), QStringLiteral("Today")},
        {QStringLiteral("yesterday"), QStringLiteral("Yesterday")},
        {QStringLiteral("last_7"), QStringLiteral("Last 7 days")},
        {QStringLiteral("last_14"), QStringLiteral("Last 14 days")},
        {QStringLiteral("last_30"), QStringLiteral("Last 30 days")},
        {QStringLiteral("this_month"), QStringLiteral("This month")},
        {QStringLiteral("last_month"), QStringLiteral("Last month")},
    };
    return presets;
}

QString PeriodPresets::buttonText(const Preset &preset, const QHash<QString, QString> &shortPeriods)
{
    // A key missing from the hash falls back to the full label.
    return shortPeriods.value(preset.key, preset.label);
}

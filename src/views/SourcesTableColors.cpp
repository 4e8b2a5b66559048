/*
 * Supplies the colours of the funnel table as one value: a palette for the popup built once,
 * lookups that turn a stage or tone string into one of its colours, and an export to a map for
 * QML. The lookups read the instance they are called on, so a different palette answers the same
 * strings with its own colours.
 */
#include "views/SourcesTableColors.h"

#include "views/StatusColors.h"
#include "views/Theme.h"

const SourcesTableColors &SourcesTableColors::menuBar()
{
    // Filled by position, so the order must follow the fields in the header. Two swapped entries
    // still compile, since each one is a QColor.
    static const SourcesTableColors colors{
        Theme::foreground,
        Theme::muted,
        Theme::border,
        // The desktop's separator on a dark panel.
        QColor::fromRgbF(1, 1, 1, 0.1f),
        Theme::secondary,
        Theme::stripe,
        StatusColors::green,
        StatusColors::red,
        QColor::fromRgbF(0.376f, 0.647f, 0.98f),
        QColor::fromRgbF(0.29f, 0.871f, 0.502f),
        QColor::fromRgbF(0.655f, 0.545f, 0.98f),
        Theme::background,
    };
    return colors;
}

QColor SourcesTableColors::stage(const QString &stage) const
{
    if (stage == QLatin1String("frontEnd")) return frontEnd;
    if (stage == QLatin1String("backEnd")) return backEnd;
    return blended;
}

QColor SourcesTableColors::tone(const QString &tone) const
{
    if (tone == QLatin1String("success")) return success;
    if (tone == QLatin1String("destructive")) return destructive;
    // An empty or unknown tone gets the ordinary text colour.
    return foreground;
}

QVariantMap SourcesTableColors::toMap() const
{
    // The keys are written by hand: a new field reaches QML only once it is added here too.
    return {{QStringLiteral("foreground"), foreground}, {QStringLiteral("muted"), muted},
            {QStringLiteral("border"), border},         {QStringLiteral("divider"), divider},
            {QStringLiteral("secondary"), secondary},   {QStringLiteral("stripe"), stripe},
            {QStringLiteral("success"), success},       {QStringLiteral("destructive"), destructive},
            {QStringLiteral("frontEnd"), frontEnd},     {QStringLiteral("backEnd"), backEnd},
            {QStringLiteral("blended"), blended},       {QStringLiteral("badgeText"), badgeText}};
}

/*
 * Chooses a row's symbol name, first by the row's id and then by its channel in a fixed table, and
 * tells which logo is to be drawn as a plain shape.
 */
#include "views/SourceMarkSymbol.h"

#include <QHash>

QString SourceMarkSymbol::of(const QString &rowId, const QString &channel)
{
    // Built once, on the first call, and shared by later ones.
    static const QHash<QString, QString> byChannel = {
        {QStringLiteral("linkedin_ads"), QStringLiteral("megaphone")},
        {QStringLiteral("microsoft_ads"), QStringLiteral("megaphone")},
        {QStringLiteral("x_ads"), QStringLiteral("megaphone")},
        {QStringLiteral("snapchat_ads"), QStringLiteral("megaphone")},
        {QStringLiteral("other_paid"), QStringLiteral("megaphone")},
        {QStringLiteral("ai"), QStringLiteral("sparkles")},
        {QStringLiteral("organic_search"), QStringLiteral("magnifyingglass")},
        {QStringLiteral("organic_social"), QStringLiteral("person.2")},
        {QStringLiteral("partner"), QStringLiteral("person.crop.circle.badge.checkmark")},
        {QStringLiteral("affiliate"), QStringLiteral("percent")},
        {QStringLiteral("email"), QStringLiteral("envelope")},
        {QStringLiteral("referral"), QStringLiteral("link")},
        {QStringLiteral("direct"), QStringLiteral("cursorarrow.click")},
        {QStringLiteral("other"), QStringLiteral("globe")},
        {QStringLiteral("offline"), QStringLiteral("cylinder.split.1x2")},
        {QStringLiteral("untracked"), QStringLiteral("questionmark.circle")},
    };
    // Tested before the channel, so a row with this id gets the leaf even if its channel is
    // "organic_search", which has a symbol of its own.
    if (rowId == QLatin1String("organic")) return QStringLiteral("leaf");
    // A channel missing from the table yields a default-constructed, empty string.
    return byChannel.value(channel);
}

bool SourceMarkSymbol::templateRendering(const QString &logo)
{
    // The comparison is exact and case-sensitive, so "TikTok" would not match.
    return logo == QLatin1String("tiktok");
}

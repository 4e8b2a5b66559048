/*
 * Flattens a tree of source rows into the lines to draw, and picks a symbol name and a colour for
 * a row from its channel. The functions keep no state between calls apart from a constant symbol
 * table, so the caller owns the expanded set and passes it in each time.
 */
#include "views/SourcesTable.h"

#include "views/Theme.h"

#include <QHash>

namespace {

// Appends each row before its children, which gives the drawing order directly. With a holding a1
// and a2, then b, and a expanded, the result is a at depth 0, a1 and a2 at 1, b at 0.
void walk(const QList<SourcesTable::Row> &rows, int depth, const QSet<QString> &expanded,
          QList<SourcesTable::Line> &into)
{
    for (const SourcesTable::Row &row : rows) {
        into.append({row, depth});
        // An expanded id below a closed parent has no effect, as the walk never reaches it.
        if (row.children && expanded.contains(row.id)) walk(*row.children, depth + 1, expanded, into);
    }
}

} // namespace

QList<SourcesTable::Line> SourcesTable::lines(const QList<Row> &rows, const QSet<QString> &expanded)
{
    QList<Line> lines;
    walk(rows, 0, expanded, lines);
    return lines;
}

QString SourcesTable::symbol(const QString &rowId, const std::optional<QString> &channel)
{
    static const QHash<QString, QString> byChannel = {
        {QStringLiteral("facebook"), QStringLiteral("f.square.fill")},
        {QStringLiteral("google_ads"), QStringLiteral("g.circle.fill")},
        {QStringLiteral("tiktok_ads"), QStringLiteral("t.square.fill")},
        {QStringLiteral("reddit_ads"), QStringLiteral("r.circle.fill")},
        {QStringLiteral("linkedin_ads"), QStringLiteral("megaphone.fill")},
        {QStringLiteral("microsoft_ads"), QStringLiteral("megaphone.fill")},
        {QStringLiteral("x_ads"), QStringLiteral("megaphone.fill")},
        {QStringLiteral("pinterest_ads"), QStringLiteral("megaphone.fill")},
        {QStringLiteral("snapchat_ads"), QStringLiteral("megaphone.fill")},
        {QStringLiteral("other_paid"), QStringLiteral("megaphone.fill")},
        {QStringLiteral("ai"), QStringLiteral("sparkles")},
        {QStringLiteral("organic_search"), QStringLiteral("magnifyingglass")},
        {QStringLiteral("organic_social"), QStringLiteral("person.2.fill")},
        {QStringLiteral("partner"), QStringLiteral("person.crop.circle.badge.checkmark")},
        {QStringLiteral("affiliate"), QStringLiteral("percent")},
        {QStringLiteral("email"), QStringLiteral("envelope.fill")},
        {QStringLiteral("referral"), QStringLiteral("link")},
        {QStringLiteral("direct"), QStringLiteral("cursorarrow.rays")},
        {QStringLiteral("offline"), QStringLiteral("tray.full.fill")},
        {QStringLiteral("untracked"), QStringLiteral("questionmark.circle")},
    };
    // The row id wins over the channel here, so this row gets the leaf whatever channel it
    // carries.
    if (rowId == QLatin1String("organic")) return QStringLiteral("leaf.fill");
    // A missing channel matches no key and ends at the globe, like an unknown one.
    return byChannel.value(channel.value_or(QString()), QStringLiteral("globe"));
}

QColor SourcesTable::tint(const std::optional<QString> &channel)
{
    // Having a symbol of its own does not give a channel a colour: tiktok_ads, for one, falls
    // through to the muted tint.
    const QString key = channel.value_or(QString());
    if (key == QLatin1String("facebook")) return QColor::fromRgbF(0.09f, 0.47f, 0.95f);
    if (key == QLatin1String("google_ads")) return QColor::fromRgbF(0.98f, 0.74f, 0.02f);
    if (key == QLatin1String("reddit_ads")) return QColor::fromRgbF(1.0f, 0.27f, 0);
    if (key == QLatin1String("ai")) return Theme::accent;
    return Theme::muted;
}

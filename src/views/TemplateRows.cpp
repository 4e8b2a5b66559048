/*
 * Builds the popover's rows from the template list. rows() filters by the query through matches(),
 * marks the row whose id equals currentId(), and puts the user's section first, then the built-in
 * one, then a fixed "Web" row. The functions keep no state, so a result depends on the arguments
 * alone.
 */
#include "views/TemplateRows.h"

QList<DashboardTemplate> TemplateRows::matches(const QList<DashboardTemplate> &templates,
                                               const QString &query, const QLocale &locale)
{
    if (query.isEmpty()) return templates;
    const QString needle = locale.toLower(query);
    QList<DashboardTemplate> found;
    for (const DashboardTemplate &t : templates) {
        if (locale.toLower(t.name).contains(needle)) found.append(t);
    }
    return found;
}

QString TemplateRows::currentId(const QList<DashboardTemplate> &templates, const QString &dashboardTemplate)
{
    for (const DashboardTemplate &t : templates) {
        if (t.id == dashboardTemplate) return t.id;
    }
    return webId;
}

QString TemplateRows::currentName(const QList<DashboardTemplate> &templates, const QString &dashboardTemplate)
{
    for (const DashboardTemplate &t : templates) {
        if (t.id == dashboardTemplate) return t.name;
    }
    return QStringLiteral("Web");
}

QString TemplateRows::detail(const DashboardTemplate &dashboardTemplate)
{
    // A line that is set wins even when it is empty.
    if (dashboardTemplate.line) return *dashboardTemplate.line;
    qsizetype cards = 0;
    // Rows of 3 and 2 cards give "5 cards".
    for (const auto &row : dashboardTemplate.rows)
        cards += row.size();
    return QString::number(cards) + QStringLiteral(" cards");
}

QList<TemplateRows::Row> TemplateRows::rows(const QList<DashboardTemplate> &templates, const QString &query,
                                            const QString &dashboardTemplate, const QLocale &locale)
{
    const QList<DashboardTemplate> found = matches(templates, query, locale);
    // Looked up in the full list, so the answer doesn't depend on the query.
    const QString current = currentId(templates, dashboardTemplate);
    QList<Row> rows;
    const auto section = [&](const QString &title, bool builtIn) {
        QList<Row> part;
        for (const DashboardTemplate &t : found) {
            // A template without the flag counts as the user's own.
            if (t.builtIn.value_or(false) == builtIn)
                part.append({Row::Template, t.name, detail(t), t.id, t.id == current});
        }
        // An empty section gets no heading, so a search without hits returns no rows at all.
        if (part.isEmpty()) return;
        rows.append({Row::Section, locale.toUpper(title), {}, {}, false});
        rows.append(part);
    };
    section(QStringLiteral("Your templates"), false);
    section(QStringLiteral("Built-in"), true);
    // With no templates and no query, this is the only row.
    if (query.isEmpty())
        rows.append({Row::Template, QStringLiteral("Web"), QStringLiteral("Your dashboard's cards"), webId,
                     current == webId});
    return rows;
}

QString TemplateRows::syncDetail(bool enabled)
{
    return enabled ? QStringLiteral("Same template on web, iPhone and desktop")
                   : QStringLiteral("This computer keeps its own template");
}

/*
 * Connects the popover to the Store. The getters have TemplateRows work from the Store's current
 * templates and choice, while select() and setSync() just forward to the Store. Three Store
 * signals and a new query all end in changed(), which notifies every property at once.
 */
#include "views/TemplatesModel.h"

#include "state/Store.h"
#include "views/AppState.h"
#include "views/TemplateRows.h"

// QLocale() takes the application's default locale at this moment; a later change of the default
// doesn't reach the model.
TemplatesModel::TemplatesModel(QObject *parent)
    : TemplatesModel(AppState::shared().store(), QLocale(), parent)
{}

TemplatesModel::TemplatesModel(Store &store, const QLocale &locale, QObject *parent)
    : QObject(parent), m_store(store), m_locale(locale)
{
    for (auto signal :
         {&Store::templatesChanged, &Store::dashboardTemplateChanged, &Store::templateSyncChanged})
        connect(&store, signal, this, &TemplatesModel::changed);
}

void TemplatesModel::setQuery(const QString &query)
{
    // Stops a binding that writes the same text back from notifying again.
    if (m_query == query) return;
    m_query = query;
    emit changed();
}

bool TemplatesModel::showsSearch() const
{
    // Counts all templates, not the matches, so typing a query can't hide the search field.
    return TemplateRows::showsSearch(m_store.templates());
}

QVariantList TemplatesModel::rows() const
{
    QVariantList list;
    for (const TemplateRows::Row &row :
         TemplateRows::rows(m_store.templates(), m_query, m_store.dashboardTemplate(), m_locale)) {
        list.append(QVariantMap{{QStringLiteral("section"), row.kind == TemplateRows::Row::Section},
                                {QStringLiteral("title"), row.title},
                                {QStringLiteral("detail"), row.detail},
                                {QStringLiteral("id"), row.id},
                                {QStringLiteral("current"), row.current}});
    }
    return list;
}

bool TemplatesModel::hasSync() const
{
    return m_store.templateSync().has_value();
}

bool TemplatesModel::syncEnabled() const
{
    // A missing sync state reads as off; hasSync() tells the two apart.
    return m_store.templateSync() && m_store.templateSync()->enabled;
}

QString TemplatesModel::syncDetail() const
{
    return TemplateRows::syncDetail(syncEnabled());
}

QString TemplatesModel::toolTip() const
{
    return TemplateRows::toolTip(m_store.templates(), m_store.dashboardTemplate());
}

void TemplatesModel::select(const QString &templateId)
{
    // Emits nothing here: the rows follow once the Store signals.
    m_store.selectTemplate(templateId);
}

void TemplatesModel::setSync(bool enabled)
{
    m_store.setTemplateSync(enabled);
}

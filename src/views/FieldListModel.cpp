#include "views/FieldListModel.h"

#include "views/FieldListRows.h"

FieldListModel::FieldListModel(QObject *parent) : QObject(parent) {}

template <typename T> void FieldListModel::assign(T &field, const T &value)
{
    if (field == value) return;
    field = value;
    emit changed();
}

void FieldListModel::setTitle(const QString &title)
{
    assign(m_title, title);
}
void FieldListModel::setSections(const QVariantList &sections)
{
    assign(m_sections, sections);
}
void FieldListModel::setSelected(const QStringList &selected)
{
    assign(m_selected, selected);
}
void FieldListModel::setLimit(int limit)
{
    assign(m_limit, limit);
}
void FieldListModel::setQuery(const QString &query)
{
    assign(m_query, query);
}

QString FieldListModel::placeholder() const
{
    return FieldListRows::placeholder(m_title, m_locale);
}

QVariantList FieldListModel::rows() const
{
    QVariantList list;
    const std::optional<int> limit = m_limit > 0 ? std::optional(m_limit) : std::nullopt;
    for (const FieldListRows::Row &row :
         FieldListRows::rows(FieldSections::fromVariant(m_sections), m_query, m_selected, limit, m_locale)) {
        list.append(QVariantMap{{QStringLiteral("section"), row.kind == FieldListRows::Row::Section},
                                {QStringLiteral("key"), row.key},
                                {QStringLiteral("label"), row.label},
                                {QStringLiteral("checked"), row.checked},
                                {QStringLiteral("enabled"), row.enabled}});
    }
    return list;
}

bool FieldListModel::nothingMatches() const
{
    return FieldListRows::matching(FieldSections::fromVariant(m_sections), m_query, m_locale).isEmpty();
}

QString FieldListModel::nothingMatchesText() const
{
    return FieldListRows::nothingMatches;
}

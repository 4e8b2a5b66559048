#include "views/FieldListRows.h"

QList<FieldSections::Section> FieldListRows::matching(const QList<FieldSections::Section> &sections,
                                                      const QString &query, const QLocale &locale)
{
    if (query.isEmpty()) return sections;
    const QString needle = locale.toLower(query);
    QList<FieldSections::Section> found;
    for (const FieldSections::Section &section : sections) {
        FieldSections::Section kept{section.title, {}};
        for (const FieldSections::Item &item : section.items) {
            if (locale.toLower(item.label).contains(needle)) kept.items.append(item);
        }
        if (!kept.items.isEmpty()) found.append(kept);
    }
    return found;
}

QList<FieldListRows::Row> FieldListRows::rows(const QList<FieldSections::Section> &sections,
                                              const QString &query, const QStringList &selected,
                                              std::optional<int> limit, const QLocale &locale)
{
    const bool full = limit && selected.size() >= *limit;
    QList<Row> rows;
    for (const FieldSections::Section &section : matching(sections, query, locale)) {
        rows.append({Row::Section, {}, section.title, false, true});
        for (const FieldSections::Item &item : section.items) {
            const bool checked = selected.contains(item.key);
            rows.append({Row::Field, item.key, item.label, checked, checked || !full});
        }
    }
    return rows;
}

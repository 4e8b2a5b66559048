#include "views/FieldSections.h"

#include <QVariantMap>

const QList<std::pair<QString, QString>> &FieldSections::tableGroups()
{
    static const QList<std::pair<QString, QString>> groups = {
        {QStringLiteral("ads"), QStringLiteral("Ads")},
        {QStringLiteral("leads"), QStringLiteral("Leads")},
        {QStringLiteral("fe"), QStringLiteral("Front End")},
        {QStringLiteral("be"), QStringLiteral("Back End")},
        {QStringLiteral("ov"), QStringLiteral("ALL")},
    };
    return groups;
}

QList<FieldSections::Section> FieldSections::chartFields(const QList<DashboardChart::Option> &options)
{
    QList<Section> sections;
    for (const DashboardChart::Option &option : options) {
        auto section = std::find_if(sections.begin(), sections.end(),
                                    [&](const Section &s) { return s.title == option.group; });
        if (section == sections.end()) {
            sections.append({option.group, {}});
            section = sections.end() - 1;
        }
        section->items.append({option.key, option.label});
    }
    return sections;
}

QList<FieldSections::Section>
FieldSections::tableColumns(const QList<SourcesTablePayload::ColumnOption> &options)
{
    QList<Section> sections;
    for (const auto &[key, title] : tableGroups()) {
        Section section{title, {}};
        for (const SourcesTablePayload::ColumnOption &option : options) {
            if (option.group == key) section.items.append({option.key, option.label});
        }
        if (!section.items.isEmpty()) sections.append(section);
    }
    return sections;
}

QVariantList FieldSections::toVariant(const QList<Section> &sections)
{
    QVariantList list;
    for (const Section &section : sections) {
        QVariantList items;
        for (const Item &item : section.items)
            items.append(
                QVariantMap{{QStringLiteral("key"), item.key}, {QStringLiteral("label"), item.label}});
        list.append(QVariantMap{{QStringLiteral("title"), section.title}, {QStringLiteral("items"), items}});
    }
    return list;
}

QList<FieldSections::Section> FieldSections::fromVariant(const QVariantList &sections)
{
    QList<Section> list;
    for (const QVariant &value : sections) {
        const QVariantMap section = value.toMap();
        Section out{section.value(QStringLiteral("title")).toString(), {}};
        for (const QVariant &item : section.value(QStringLiteral("items")).toList()) {
            const QVariantMap map = item.toMap();
            out.items.append(
                {map.value(QStringLiteral("key")).toString(), map.value(QStringLiteral("label")).toString()});
        }
        list.append(out);
    }
    return list;
}

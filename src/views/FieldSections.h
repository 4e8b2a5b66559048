#pragma once

#include "records/DashboardChart.h"
#include "records/SourcesTablePayload.h"

#include <QList>
#include <QString>
#include <QVariantList>

// The sections of a field picker's check list: chart fields under their groups, table columns under the
// funnel's stages.
class FieldSections {
public:
    struct Item {
        QString key;
        QString label;

        bool operator==(const Item &) const = default;
    };

    struct Section {
        QString title;
        QList<Item> items;

        bool operator==(const Section &) const = default;
    };

    // The table's sections: key and title, in picker order.
    static const QList<std::pair<QString, QString>> &tableGroups();

    // One section per group, in order of first appearance, titled with the group.
    static QList<Section> chartFields(const QList<DashboardChart::Option> &options);
    // The five funnel sections that hold options; options of other groups are not offered.
    static QList<Section> tableColumns(const QList<SourcesTablePayload::ColumnOption> &options);

    // As QML passes them between the pickers: [{title, items: [{key, label}]}].
    static QVariantList toVariant(const QList<Section> &sections);
    static QList<Section> fromVariant(const QVariantList &sections);
};

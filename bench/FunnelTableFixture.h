/*
 * Builds a synthetic sources table in memory and loads it into a Store for benches to put models
 * over. The section list drives both the column groups and the cells that row() fills in, so each
 * column has a cell in source, account and total rows alike. Fixture ties the table to temporary
 * settings and to a hand-moved clock, so animations advance by what a bench adds to now.
 */
#pragma once

// A large workspace for the sources funnel table's benches: 40 sources, each with a child row for every
// one of 300 ad accounts, and all five column sections open.
#include "state/Store.h"
#include "views/SectionMorph.h"

#include <QSettings>
#include <QTemporaryDir>

namespace FunnelTableFixture {
using Row = SourcesTablePayload::Row;

constexpr int sourceCount = 40;
constexpr int accountCount = 300;

// The benches toggle sections by these keys, such as "ads", so a renamed key has to change there
// too.
inline const QList<QPair<QString, QStringList>> sections = {
    {"ads", {"spend", "impressions", "cpm", "clicks", "ctr", "cpc", "linkClicks", "landingPageViews"}},
    {"leads", {"leads", "cpl", "appointments", "costPerAppointment", "addToCarts", "costPerAddToCart"}},
    {"fe",
     {"funnel_fe_revenue", "funnel_fe_roas", "funnel_fe_cac", "funnel_fe_aov", "funnel_fe_sales",
      "ascension"}},
    {"be", {"funnel_be_revenue", "funnel_be_roas", "funnel_be_cac", "funnel_be_aov", "funnel_be_sales"}},
    {"ov", {"funnel_blended_revenue", "funnel_blended_roas", "funnel_blended_cac", "funnel_blended_sales"}},
};

inline Row row(const QString &id, const QString &name, const QString &kind)
{
    Row out;
    out.id = id;
    out.name = name;
    out.kind = kind;
    for (const auto &[key, columns] : sections) {
        for (const QString &column : columns) {
            SourcesTablePayload::Cell cell;
            // Called without a seed, qHash uses 0, so a given id and column keep the same text
            // within a build; the remainder keeps it to five digits at most.
            cell.text = QStringLiteral("$%1").arg(qHash(id + column) % 100000);
            if (column.endsWith(QLatin1String("_roas"))) cell.tone = QStringLiteral("success");
            out.cells.insert(column, cell);
        }
    }
    return out;
}

inline SourcesTablePayload generatedTable()
{
    SourcesTablePayload table;
    for (const auto &[key, columns] : sections) {
        SourcesTablePayload::Group group;
        group.key = key;
        group.label = key;
        group.stage = key == QLatin1String("fe") ? QStringLiteral("frontEnd") : QStringLiteral("backEnd");
        for (const QString &column : columns)
            group.columns.append({column, column});
        group.collapsed = {columns.first()};
        table.groups.append(group);
    }
    for (int s = 0; s < sourceCount; ++s) {
        Row source = row(QStringLiteral("source:%1").arg(s), QStringLiteral("Source %1").arg(s), "platform");
        // children is reached through ->, so it must hold a list before the first append.
        source.children = QList<Row>();
        // Account ids repeat under each source, and the source prefix keeps row ids distinct:
        // source 2, account 5 gives source:2/act_100005.
        for (int a = 0; a < accountCount; ++a)
            source.children->append(row(QStringLiteral("source:%1/act_%2").arg(s).arg(100000 + a),
                                        QStringLiteral("Account %1").arg(a), QStringLiteral("account")));
        table.rows.append(source);
    }
    // The totals are generated like any other row and are not sums of the sources.
    table.totals = row(QStringLiteral("totals"), QStringLiteral("Total"), QStringLiteral("total"));
    return table;
}

// A Store on a settings file of its own holding the table, every section open.
struct Fixture {
    QTemporaryDir dir;
    // Members initialize in declaration order: the directory must exist before the settings path
    // is formed, and the settings before the Store takes their address.
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    Store store{{&settings}};
    double now = 0;
    SectionMorph morph{{}, [this] { return now; }};

    Fixture()
    {
        store.setSourcesCollapsedGroups(QString());
        store.setSourcesTable(generatedTable());
    }
};
} // namespace FunnelTableFixture

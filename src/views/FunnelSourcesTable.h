#pragma once

#include <QSet>
#include <QString>

// The dashboard's funnel table as the popup shows it: which sections the user keeps collapsed,
// persisted as one comma-separated text.
class FunnelSourcesTable {
public:
    // The settings key of the collapsed sections, and its value before the user changes anything:
    // every section collapsed.
    static QString collapsedKey() { return QStringLiteral("sourcesCollapsedGroups"); }
    static QString defaultCollapsed() { return QStringLiteral("ads,be,fe,leads,ov"); }

    // Empty pieces (doubled, leading or trailing commas) are dropped.
    static QSet<QString> parse(const QString &raw);
    // Sorted, so that the same set always persists as the same text.
    static QString format(const QSet<QString> &collapsed);
};

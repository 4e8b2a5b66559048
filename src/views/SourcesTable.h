#pragma once

#include "records/Payload.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// The simple sources table of dashboards that carry only the older `sources` form: its lines from the
// expanded rows, and each row's channel symbol and tint.
class SourcesTable {
public:
    using Row = Payload::SourceRow;

    struct Line {
        Row row;
        int depth = 0;

        QString id() const { return row.id; }
        bool expandable() const { return row.children && !row.children->isEmpty(); }
        bool operator==(const Line &) const = default;
    };

    // Depth first in payload order; an expanded row is followed by its children.
    static QList<Line> lines(const QList<Row> &rows, const QSet<QString> &expanded);
    // Never empty: an unknown channel gets a globe.
    static QString symbol(const QString &rowId, const std::optional<QString> &channel);
    static QColor tint(const std::optional<QString> &channel);
};

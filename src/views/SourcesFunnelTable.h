#pragma once

#include "records/SourcesTablePayload.h"
#include "views/SourcesTableMetrics.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// What the sources funnel table draws: its lines from the expanded rows, and the widths of its
// sections from how far each section is open.
class SourcesFunnelTable {
public:
    using Row = SourcesTablePayload::Row;
    using Group = SourcesTablePayload::Group;
    // Section key -> open fraction (1 open, 0 collapsed); a missing key is open.
    using Fractions = QHash<QString, double>;

    // One drawn row; its identity is the row's id.
    struct Line {
        Row row;
        int depth = 0;
        bool total = false;

        QString id() const { return row.id; }
        bool operator==(const Line &) const = default;
    };

    static constexpr double minGroupWidth = 48;
    static constexpr double groupGap = 2;

    // Depth first in payload order; an expanded row is followed by its children.
    static QList<Line> lines(const QList<Row> &rows, const QSet<QString> &expanded);
    // Every line, closed by the totals line.
    static QList<Line> allLines(const SourcesTablePayload &table, const QSet<QString> &expanded);
    // Ids of the lines at odd positions; the totals line is never striped.
    static QSet<QString> striped(const QList<Line> &drawn);

    // Ids from the top level down to the row's parent; empty for a top-level row, none when no row
    // has the id.
    static std::optional<QStringList> ancestors(const QList<Row> &rows, const QString &id);
    // The expanded set that shows the focused row, itself expanded; unchanged when it is not found.
    static QSet<QString> focused(const QList<Row> &rows, const QSet<QString> &expanded,
                                 const std::optional<QString> &focus);

    // Sections that change shape when collapsed, in payload order.
    static QStringList expandableKeys(const QList<Group> &groups);
    // A section header toggles its own key.
    static QSet<QString> toggled(QSet<QString> collapsed, const QString &key);
    // The top-left button: expand all when every expandable section is collapsed, else collapse all.
    static QSet<QString> toggledAll(QSet<QString> collapsed, const QStringList &expandableKeys);
    static bool allCollapsed(const QSet<QString> &collapsed, const QStringList &expandableKeys);

    static double open(const Fractions &fractions, const QString &key) { return fractions.value(key, 1); }
    // A key column keeps its natural width; the others narrow with the section.
    static double columnWidth(const Group &group, const QString &key, const Fractions &fractions,
                              const SourcesTableMetrics &metrics);
    static double groupWidth(const Group &group, const Fractions &fractions,
                             const SourcesTableMetrics &metrics);
    static double naturalWidth(const SourcesTablePayload &table, const Fractions &fractions,
                               const SourcesTableMetrics &metrics);
    // The name column takes whatever the table has to spare up to `minWidth`.
    static double nameColumnWidth(double naturalWidth, double minWidth, const SourcesTableMetrics &metrics);

    // A collapsed section down to one column centres it.
    static bool centred(const Group &group, const QSet<QString> &collapsed);

    // A stretch across the table, from its left edge.
    struct Span {
        double x = 0;
        double width = 0;
        bool operator==(const Span &) const = default;
    };
    // The pinned name and spend columns, then each section's tinted area, left to right; a line's
    // stripe covers these and leaves the gaps between them.
    static QList<Span> spans(const SourcesTablePayload &table, const Fractions &fractions,
                             const SourcesTableMetrics &metrics, double nameWidth);

    // Where one section column sits: its width now and at full size. A narrowing column keeps its
    // text where it was against its aligned edge, cut off on the other side.
    struct Place {
        QString key;
        Span span;
        double natural = 0;
        bool centred = false;
        bool operator==(const Place &) const = default;
    };
    // Every column of every section, in the table's order.
    static QList<Place> places(const SourcesTablePayload &table, const Fractions &fractions,
                               const SourcesTableMetrics &metrics, double nameWidth,
                               const QSet<QString> &collapsed);
};

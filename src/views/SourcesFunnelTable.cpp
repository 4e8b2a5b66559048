/*
 * Works out which rows of a nested table are drawn and where its column groups lie, with the
 * expanded rows, collapsed groups and opening fractions passed in by the caller. Rows are
 * flattened by lines(), allLines() puts the totals after them, and striped() goes by positions in
 * such a list. Widths build up from columnWidth() through groupWidth() to naturalWidth(), from
 * which nameColumnWidth() finds the name column's share. That share goes into spans() and
 * places(), which use the same width functions, so sections and columns line up.
 */
#include "views/SourcesFunnelTable.h"

#include <algorithm>

namespace {

// Appends a parent before its children. An expanded row under a shut parent stays hidden, as the
// walk never gets to it, but its id remains in the set and it shows open again once the parent
// opens.
void walk(const QList<SourcesFunnelTable::Row> &rows, int depth, const QSet<QString> &expanded,
          QList<SourcesFunnelTable::Line> &out)
{
    for (const SourcesFunnelTable::Row &row : rows) {
        out.append({row, depth, false});
        if (row.children && expanded.contains(row.id)) walk(*row.children, depth + 1, expanded, out);
    }
}

} // namespace

QList<SourcesFunnelTable::Line> SourcesFunnelTable::lines(const QList<Row> &rows,
                                                          const QSet<QString> &expanded)
{
    QList<Line> out;
    walk(rows, 0, expanded, out);
    return out;
}

QList<SourcesFunnelTable::Line> SourcesFunnelTable::allLines(const SourcesTablePayload &table,
                                                             const QSet<QString> &expanded)
{
    QList<Line> out = lines(table.rows, expanded);
    out.append({table.totals, 0, true});
    return out;
}

QSet<QString> SourcesFunnelTable::striped(const QList<Line> &drawn)
{
    QSet<QString> out;
    // Stripes every second drawn line, so opening a row shifts those below it. With three rows and
    // the totals, positions 1 and 3 are visited and only 1 is striped.
    for (qsizetype at = 1; at < drawn.size(); at += 2) {
        if (!drawn[at].total) out.insert(drawn[at].id());
    }
    return out;
}

std::optional<QStringList> SourcesFunnelTable::ancestors(const QList<Row> &rows, const QString &id)
{
    for (const Row &row : rows) {
        // An empty list means found at the top level, unlike nullopt, which means not found in
        // this branch.
        if (row.id == id) return QStringList();
        if (!row.children) continue;
        if (std::optional<QStringList> below = ancestors(*row.children, id)) {
            // Each level adds its own id in front while returning, so the outermost comes first:
            // for c inside b inside a, the result is a, b.
            below->prepend(row.id);
            return below;
        }
    }
    return std::nullopt;
}

QSet<QString> SourcesFunnelTable::focused(const QList<Row> &rows, const QSet<QString> &expanded,
                                          const std::optional<QString> &focus)
{
    if (!focus) return expanded;
    const std::optional<QStringList> path = ancestors(rows, *focus);
    // A focus that is not in the table leaves the expanded set as it was.
    if (!path) return expanded;
    QSet<QString> out = expanded;
    for (const QString &id : *path)
        out.insert(id);
    // The focused row is opened as well, so its children show along with it.
    out.insert(*focus);
    return out;
}

QStringList SourcesFunnelTable::expandableKeys(const QList<Group> &groups)
{
    QStringList keys;
    for (const Group &group : groups) {
        if (group.isExpandable()) keys.append(group.key);
    }
    return keys;
}

QSet<QString> SourcesFunnelTable::toggled(QSet<QString> collapsed, const QString &key)
{
    // remove() tells whether the key was there, so one lookup decides between taking it out and
    // putting it in.
    if (!collapsed.remove(key)) collapsed.insert(key);
    return collapsed;
}

bool SourcesFunnelTable::allCollapsed(const QSet<QString> &collapsed, const QStringList &expandableKeys)
{
    // True for an empty list too, so a table without expandable groups counts as all collapsed.
    return std::all_of(expandableKeys.cbegin(), expandableKeys.cend(),
                       [&](const QString &key) { return collapsed.contains(key); });
}

QSet<QString> SourcesFunnelTable::toggledAll(QSet<QString> collapsed, const QStringList &expandableKeys)
{
    // Decided once, before the set changes. A mixed state collapses first: with only a of a and b
    // collapsed, this call shuts both and the next opens both. Keys outside the list are left
    // alone.
    const bool expand = allCollapsed(collapsed, expandableKeys);
    for (const QString &key : expandableKeys) {
        if (expand)
            collapsed.remove(key);
        else
            collapsed.insert(key);
    }
    return collapsed;
}

double SourcesFunnelTable::columnWidth(const Group &group, const QString &key, const Fractions &fractions,
                                       const SourcesTableMetrics &metrics)
{
    // Key columns keep their full width while the others shrink with the group: where open() gives
    // 0.25, an 80 wide column takes 20.
    const double natural = metrics.width(key);
    return group.isKeyColumn(key) ? natural : natural * open(fractions, group.key);
}

double SourcesFunnelTable::groupWidth(const Group &group, const Fractions &fractions,
                                      const SourcesTableMetrics &metrics)
{
    double sum = 0;
    for (const SourcesTablePayload::Column &column : group.columns)
        sum += columnWidth(group, column.key, fractions, metrics);
    // The floor keeps a section from getting narrower than minGroupWidth as its columns shrink.
    return std::max(minGroupWidth, sum);
}

double SourcesFunnelTable::naturalWidth(const SourcesTablePayload &table, const Fractions &fractions,
                                        const SourcesTableMetrics &metrics)
{
    double sum = metrics.nameWidth + metrics.spendWidth;
    // The gap goes before each group, the first included. spans() adds it the same way, and the
    // two must agree or the sections would not fill the width computed here.
    for (const Group &group : table.groups)
        sum += groupGap + groupWidth(group, fractions, metrics);
    return sum;
}

double SourcesFunnelTable::nameColumnWidth(double naturalWidth, double minWidth,
                                           const SourcesTableMetrics &metrics)
{
    // The name column takes up all the slack: a natural width of 600 in a minimum of 700 adds 100
    // to it. A table already wider than the minimum adds nothing.
    return metrics.nameWidth + std::max(0.0, minWidth - naturalWidth);
}

bool SourcesFunnelTable::centred(const Group &group, const QSet<QString> &collapsed)
{
    // A group that cannot expand counts as shut whether or not its key is in the set.
    const bool shut = !group.isExpandable() || collapsed.contains(group.key);
    return shut && group.collapsed.size() == 1;
}

QList<SourcesFunnelTable::Span> SourcesFunnelTable::spans(const SourcesTablePayload &table,
                                                          const Fractions &fractions,
                                                          const SourcesTableMetrics &metrics,
                                                          double nameWidth)
{
    // The first span covers the name and spend columns together, so the group at position n has
    // span n + 1.
    QList<Span> out{{0, nameWidth + metrics.spendWidth}};
    double x = nameWidth + metrics.spendWidth;
    for (const Group &group : table.groups) {
        const double width = groupWidth(group, fractions, metrics);
        out.append({x + groupGap, width});
        x += groupGap + width;
    }
    return out;
}

QList<SourcesFunnelTable::Place> SourcesFunnelTable::places(const SourcesTablePayload &table,
                                                            const Fractions &fractions,
                                                            const SourcesTableMetrics &metrics,
                                                            double nameWidth, const QSet<QString> &collapsed)
{
    QList<Place> out;
    const QList<Span> sections = spans(table, fractions, metrics, nameWidth);
    for (qsizetype at = 0; at < table.groups.size(); ++at) {
        const Group &group = table.groups[at];
        const Span section = sections[at + 1];
        const bool centre = centred(group, collapsed);
        // Sums the columns alone, which can be less than the section when groupWidth() applied its
        // minimum. In a section of 100 with 60 used, the columns start 20 in when centred and 40
        // in otherwise.
        double used = 0;
        QList<double> widths;
        for (const SourcesTablePayload::Column &column : group.columns) {
            widths.append(columnWidth(group, column.key, fractions, metrics));
            used += widths.last();
        }
        // The columns sit together, centred or against the section's right edge.
        double x = section.x + (centre ? (section.width - used) / 2 : section.width - used);
        for (qsizetype c = 0; c < group.columns.size(); ++c) {
            const QString &key = group.columns[c].key;
            // Carries the column's full width beside its present, possibly shrunken one, so the
            // caller has both during an animation.
            out.append({key, {x, widths[c]}, metrics.width(key), centre});
            x += widths[c];
        }
    }
    return out;
}

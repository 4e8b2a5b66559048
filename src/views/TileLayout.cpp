/*
 * Arranges tiles in lines of at most four, holding indices into the tile list rather than copies,
 * so a result fits only the list it was made from. The template found by `selected` can be given
 * to `lines`, which follows its rows or falls back to a plain grid.
 */
#include "views/TileLayout.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace {

// Layout items that are sections of the page, not tiles; the page places those itself.
bool isSection(const QString &key)
{
    return key == QLatin1String("sources") || key == QLatin1String("campaigns") ||
           key == QLatin1String("chart");
}

// A short grid line keeps four columns, so its tiles stay as wide as those above; a short template
// line has as many columns as tiles. Six tiles give lines of 4 and 2, the last with four columns
// in a grid but two in a template. An empty row adds no line.
void cut(QList<TileLayout::Line> &lines, const QList<int> &row, bool grid)
{
    for (qsizetype at = 0; at < row.size(); at += TileLayout::maxPerLine) {
        const QList<int> part = row.mid(at, TileLayout::maxPerLine);
        lines.append({grid ? TileLayout::maxPerLine : int(part.size()), part});
    }
}

} // namespace

std::optional<DashboardTemplate> TileLayout::selected(const QList<DashboardTemplate> &templates,
                                                      const QString &dashboardTemplate)
{
    for (const DashboardTemplate &t : templates) {
        if (t.id == dashboardTemplate) return t;
    }
    return std::nullopt;
}

QList<TileLayout::Line> TileLayout::lines(const QList<Payload::Tile> &tiles,
                                          const std::optional<DashboardTemplate> &selected)
{
    QList<Line> lines;
    if (!selected || !selected->layout) {
        QList<int> all(tiles.size());
        std::iota(all.begin(), all.end(), 0);
        cut(lines, all, true);
        return lines;
    }

    QHash<QString, int> byKey;
    for (int i = 0; i < tiles.size(); ++i) {
        // The first tile with a key wins.
        if (!byKey.contains(tiles[i].key)) byKey.insert(tiles[i].key, i);
    }
    for (const DashboardTemplate::LayoutRow &row : *selected->layout) {
        QList<int> found;
        for (const QString &key : row.items) {
            if (isSection(key)) continue;
            const auto tile = byKey.constFind(key);
            // Keys without a tile are skipped, and a tile that no row names is not placed.
            if (tile != byKey.constEnd()) found.append(*tile);
        }
        cut(lines, found, false);
    }
    return lines;
}

double TileLayout::columnWidth(double width, int columns)
{
    if (columns < 1) return std::max(0.0, width);
    // Four columns have three gaps: a width of 424 gives (424 - 24) / 4 = 100.
    return std::max(0.0, (width - spacing * (columns - 1)) / columns);
}

#pragma once

#include "records/DashboardTemplate.h"
#include "records/Payload.h"

#include <QList>
#include <QString>
#include <optional>

// How the tiles are placed: by the chosen template's layout rows, or in a grid of four columns.
class TileLayout {
public:
    static constexpr int maxPerLine = 4;
    static constexpr double spacing = 8;

    struct Line {
        int columns = maxPerLine; // how many equal columns the line is divided into
        QList<int> tiles;         // indices into the payload's tiles
        bool operator==(const Line &) const = default;
    };

    // The first template whose id is the chosen one.
    static std::optional<DashboardTemplate> selected(const QList<DashboardTemplate> &templates,
                                                     const QString &dashboardTemplate);
    static QList<Line> lines(const QList<Payload::Tile> &tiles,
                             const std::optional<DashboardTemplate> &selected);
    // The width of one column of a line `width` wide.
    static double columnWidth(double width, int columns);
};

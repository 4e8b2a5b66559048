#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QStringList>

// One series of the trend chart as drawn, in pixels: its bars or the points of its line, each with its
// day, so that a transition can tell which marks stand on the same day before and after.
struct TrendShape {
    QString key;
    QColor color;
    bool bar = false;
    bool smooth = true;
    QStringList days;      // the day of each mark
    QList<QRectF> bars;    // bar series: one per day
    QList<QPointF> points; // line series: one per day
    QPainterPath line;     // through `points`
    double opacity = 1;

    // Makes `line` from `points`: a Catmull-Rom curve when smooth, which passes through every point
    // without corners.
    void trace();
    // The same marks laid on the line at `zero`, where a chart being shown rises from.
    TrendShape flattened(double zero) const;

    bool operator==(const TrendShape &) const = default;
};

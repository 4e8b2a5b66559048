/*
 * Builds the stroked path from a series' points and the flat pose a chart rises from. The path is
 * derived, so trace() must run again whenever `points` changes.
 */
#include "views/TrendShape.h"

#include <algorithm>

void TrendShape::trace()
{
    line = QPainterPath();
    if (points.isEmpty()) return;
    line.moveTo(points.first());
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF p1 = points.at(i);
        const QPointF p2 = points.at(i + 1);
        if (!smooth) {
            line.lineTo(p2);
            continue;
        }
        const QPointF p0 = points.at(std::max<qsizetype>(i - 1, 0));
        const QPointF p3 = points.at(std::min(i + 2, points.size() - 1));
        // The outer neighbours are clamped at both ends: for points at x 0, 6 and 12 the first
        // handle sits at x 1.
        line.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
}

TrendShape TrendShape::flattened(double zero) const
{
    TrendShape flat = *this;
    for (QRectF &one : flat.bars)
        one = QRectF(one.left(), zero, one.width(), 0);
    for (QPointF &one : flat.points)
        one.setY(zero);
    if (!flat.points.isEmpty()) flat.trace();
    return flat;
}

/*
 * Blends two drawings into one list of shapes by pairing each target shape with an unused old one,
 * then interpolating colours and positions. What has no partner goes through the two fade helpers,
 * which scale its opacity and discard it when it has no days. Old parts collect in one list and
 * the rest in another, joined at the end.
 */
#include "views/TrendMorph.h"

namespace {

double mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

QPointF mix(QPointF a, QPointF b, double t)
{
    return a + (b - a) * t;
}

QRectF mix(const QRectF &a, const QRectF &b, double t)
{
    // Corners are mixed separately, so position and size change together.
    return QRectF(mix(a.topLeft(), b.topLeft(), t), mix(a.bottomRight(), b.bottomRight(), t));
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(mix(a.redF(), b.redF(), t)), float(mix(a.greenF(), b.greenF(), t)),
                            float(mix(a.blueF(), b.blueF(), t)), float(mix(a.alphaF(), b.alphaF(), t)));
}

// The part of a shape's marks whose days pass `keep`.
template <typename Keep> TrendShape part(const TrendShape &shape, Keep keep)
{
    // The copy keeps key, colour, opacity and smoothing; days stay index-aligned with bars or
    // points, which the lookups below rely on.
    TrendShape made = shape;
    made.days.clear();
    made.bars.clear();
    made.points.clear();
    made.line = QPainterPath();
    for (qsizetype i = 0; i < shape.days.size(); ++i) {
        if (!keep(shape.days.at(i))) continue;
        made.days.append(shape.days.at(i));
        if (shape.bar)
            made.bars.append(shape.bars.at(i));
        else
            made.points.append(shape.points.at(i));
    }
    return made;
}

} // namespace

QList<TrendShape> TrendMorph::between(const QList<TrendShape> &from, const QList<TrendShape> &to,
                                      double eased)
{
    // At the end the target is returned as it is, with no invisible leftovers.
    if (eased >= 1) return to;
    QList<TrendShape> fading; // drawn first, beneath
    QList<TrendShape> drawn;
    QList<bool> matched(from.size(), false);

    const auto fadeOut = [&](TrendShape shape) {
        // Scales the opacity already there: a shape at 0.5 is at 0.25 when eased is 0.5.
        shape.opacity *= 1 - eased;
        if (!shape.days.isEmpty()) fading.append(std::move(shape));
    };
    const auto fadeIn = [&](TrendShape shape) {
        shape.opacity *= eased;
        if (!shape.days.isEmpty()) drawn.append(std::move(shape));
    };

    for (const TrendShape &target : to) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < from.size() && found < 0; ++i) {
            const TrendShape &old = from.at(i);
            // An old shape still fading cannot be a partner, so it ends up in the final fade-out
            // loop.
            if (!matched.at(i) && old.opacity >= 1 && old.key == target.key && old.bar == target.bar &&
                (old.bar || (old.smooth == target.smooth && old.days == target.days)))
                found = i;
        }
        if (found < 0) {
            fadeIn(target);
            continue;
        }
        matched[found] = true;
        const TrendShape &old = from.at(found);
        if (!target.bar) {
            TrendShape moving = target;
            moving.color = mix(old.color, target.color, eased);
            // The match required equal days, so index i is the same day in both.
            for (qsizetype i = 0; i < moving.points.size(); ++i)
                moving.points[i] = mix(old.points.at(i), target.points.at(i), eased);
            moving.trace();
            drawn.append(std::move(moving));
            continue;
        }
        // Bars move where the day is in both, and fade where it is in one.
        TrendShape moving = part(target, [&old](const QString &day) { return old.days.contains(day); });
        moving.color = mix(old.color, target.color, eased);
        // indexOf finds the day, since part kept only days that old has.
        for (qsizetype i = 0; i < moving.days.size(); ++i)
            moving.bars[i] = mix(old.bars.at(old.days.indexOf(moving.days.at(i))), moving.bars.at(i), eased);
        fadeOut(part(old, [&target](const QString &day) { return !target.days.contains(day); }));
        if (!moving.days.isEmpty()) drawn.append(std::move(moving));
        fadeIn(part(target, [&old](const QString &day) { return !old.days.contains(day); }));
    }
    for (qsizetype i = 0; i < from.size(); ++i)
        if (!matched.at(i)) fadeOut(from.at(i));
    return fading + drawn;
}

/*
 * Draws the mark of a funnel stage and sizes the item to fit it. Each setter ignores an unchanged
 * value and otherwise calls changed(), which derives the implicit size from the mark style,
 * notifies QML and schedules a repaint. paint() then centres the mark by that implicit size. The
 * geometry helpers are static and scale with the size passed in: bars and stroke on a grid of 12
 * units, the letter badge on one of 9.
 */
#include "views/StageMark.h"

#include "views/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

StageMark::StageMark(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Sets the implicit size from the defaults, 9 × 9 for drawn marks, before a property is
    // assigned.
    changed();
}

StageMark::Style StageMark::style(const QString &marks)
{
    if (marks == QLatin1String("text")) return Style::None;
    if (marks == QLatin1String("letters")) return Style::Letters;
    // Any other string, the default "bars" included, means drawn marks.
    return Style::Drawn;
}

QList<StageMark::Bar> StageMark::bars(const QString &stage, qreal size)
{
    const qreal d = size / 12;
    // The front end has its first bar tall, any other stage its last.
    const int tall = stage == QLatin1String("frontEnd") ? 0 : 2;
    QList<Bar> bars;
    const qreal lefts[] = {0.5, 4.5, 8.5};
    for (int i = 0; i < 3; ++i) {
        // Every bar ends at 11.5 units, so they share a baseline. At size 12 the tall bar is 11
        // high and the short ones 6.
        const qreal top = i == tall ? 0.5 : 5.5;
        bars.append({QRectF(lefts[i] * d, top * d, 3 * d, (11.5 - top) * d), i == tall});
    }
    return bars;
}

QList<QPointF> StageMark::blendedPath(qreal size)
{
    const qreal d = size / 12;
    // In stroke order: top right, top left, middle, bottom left, bottom right. The path stays
    // open.
    return {{9.5 * d, 1.75 * d},
            {2.75 * d, 1.75 * d},
            {6.75 * d, 6 * d},
            {2.75 * d, 10.25 * d},
            {9.5 * d, 10.25 * d}};
}

QString StageMark::letters(const QString &stage)
{
    if (stage == QLatin1String("frontEnd")) return QStringLiteral("FE");
    if (stage == QLatin1String("backEnd")) return QStringLiteral("BE");
    return QStringLiteral("Σ");
}

QFont StageMark::letterFont(qreal size)
{
    QFont font(Theme::fontFamily());
    // Size 9 gives 7 pixels. The lower bound is there because a font's pixel size must be above
    // zero.
    font.setPixelSize(qMax(1, qRound(size * 7 / 9)));
    font.setWeight(QFont::Bold);
    return font;
}

QSizeF StageMark::badgeSize(qreal size, const QSizeF &textSize)
{
    // At size 9 a unit is 1, so text of 10 × 9 gets a badge of 14 × 11: four units of side
    // padding, and at least 13 × 11 overall.
    const qreal m = size / 9;
    return {qMax(textSize.width() + 4 * m, 13 * m), qMax(textSize.height(), 11 * m)};
}

void StageMark::setStage(const QString &stage)
{
    if (m_stage == stage) return;
    m_stage = stage;
    changed();
}

void StageMark::setMarks(const QString &marks)
{
    if (m_marks == marks) return;
    m_marks = marks;
    changed();
}

void StageMark::setMarkSize(qreal size)
{
    // A relative comparison, so a difference of mere rounding causes no new layout.
    if (qFuzzyCompare(m_size, size)) return;
    m_size = size;
    changed();
}

void StageMark::setStageColor(const QColor &color)
{
    if (m_stageColor == color) return;
    m_stageColor = color;
    changed();
}

void StageMark::setMutedColor(const QColor &color)
{
    if (m_mutedColor == color) return;
    m_mutedColor = color;
    changed();
}

void StageMark::setBadgeTextColor(const QColor &color)
{
    if (m_badgeTextColor == color) return;
    m_badgeTextColor = color;
    changed();
}

void StageMark::changed()
{
    // "text" marks take no room, so the header's title moves up to where the mark would be.
    QSizeF size(0, 0);
    switch (style(m_marks)) {
    case Style::None:
        break;
    case Style::Letters: {
        const QFontMetricsF metrics(letterFont(m_size));
        size = badgeSize(m_size, QSizeF(metrics.horizontalAdvance(letters(m_stage)), metrics.height()));
        break;
    }
    case Style::Drawn:
        size = QSizeF(m_size, m_size);
        break;
    }
    // Comes before the signal and the repaint, because paint() takes the badge rectangle and the
    // centring offset from the implicit size.
    setImplicitSize(size.width(), size.height());
    emit appearanceChanged();
    update();
}

void StageMark::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // Centred when a layout makes the item larger than the mark.
    painter->translate((width() - implicitWidth()) / 2, (height() - implicitHeight()) / 2);
    switch (style(m_marks)) {
    case Style::None:
        return;
    case Style::Letters: {
        const QRectF badge(QPointF(), QSizeF(implicitWidth(), implicitHeight()));
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_stageColor);
        painter->drawRoundedRect(badge, badgeRadius(m_size), badgeRadius(m_size));
        painter->setPen(m_badgeTextColor);
        painter->setFont(letterFont(m_size));
        painter->drawText(badge, Qt::AlignCenter, letters(m_stage));
        return;
    }
    case Style::Drawn:
        break;
    }
    // Must be tested before the bars, since bars() would draw "blended" like the back end.
    if (m_stage == QLatin1String("blended")) {
        const QList<QPointF> points = blendedPath(m_size);
        QPainterPath path(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        painter->setPen(
            QPen(m_stageColor, blendedLineWidth(m_size), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        return;
    }
    QColor muted = m_mutedColor;
    // Scales the colour's own alpha, so a translucent muted colour gets fainter still: 0.5 becomes
    // 0.2.
    muted.setAlphaF(muted.alphaF() * 0.4f);
    painter->setPen(Qt::NoPen);
    for (const Bar &bar : bars(m_stage, m_size)) {
        painter->setBrush(bar.stage ? m_stageColor : muted);
        painter->drawRoundedRect(bar.rect, barRadius(m_size), barRadius(m_size));
    }
}

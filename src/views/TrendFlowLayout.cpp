/*
 * Places visible children from left to right and wraps them at the item's width. Changes to
 * spacing, width or children only call `polish`; Qt then runs `updatePolish` once before the next
 * frame, however many changes came together.
 */
#include "views/TrendFlowLayout.h"

TrendFlowLayout::TrendFlowLayout(QQuickItem *parent) : QQuickItem(parent) {}

void TrendFlowLayout::setSpacing(qreal spacing)
{
    if (spacing == m_spacing) return;
    m_spacing = spacing;
    polish();
    emit spacingChanged();
}

void TrendFlowLayout::setLineSpacing(qreal spacing)
{
    if (spacing == m_lineSpacing) return;
    m_lineSpacing = spacing;
    polish();
    emit lineSpacingChanged();
}

void TrendFlowLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        QQuickItem *child = value.item;
        auto relayout = [this] { polish(); };
        // The connections are stored by child so that they can be cut when it leaves; otherwise
        // its later changes would still trigger a layout here.
        m_watched.insert(child, {connect(child, &QQuickItem::widthChanged, this, relayout),
                                 connect(child, &QQuickItem::heightChanged, this, relayout),
                                 connect(child, &QQuickItem::visibleChanged, this, relayout)});
        polish();
    } else if (change == ItemChildRemovedChange) {
        for (const auto &connection : m_watched.take(value.item))
            disconnect(connection);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void TrendFlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is ignored because the layout itself sets the implicit height, which can change the
    // height and would ask for another pass.
    if (newGeometry.width() != oldGeometry.width()) polish();
}

void TrendFlowLayout::updatePolish()
{
    qreal x = 0, y = 0, line = 0, oneLine = 0;
    for (QQuickItem *child : childItems()) {
        if (!child->isVisible() || child->width() <= 0) continue;
        oneLine += (oneLine > 0 ? m_spacing : 0) + child->width();
        // With width 100, spacing 10 and three items of 40, the third would end at 140 and wraps.
        // The test for `x > 0` lets an item wider than the line stay on it instead of leaving an
        // empty line above.
        if (x > 0 && x + child->width() > width()) {
            x = 0;
            y += line + m_lineSpacing;
            line = 0;
        }
        child->setPosition({x, y});
        x += child->width() + m_spacing;
        line = std::max(line, child->height());
    }
    // The implicit width ignores wrapping: the three items above give 140 at any actual width.
    setImplicitSize(oneLine, y + line);
}

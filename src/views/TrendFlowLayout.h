#pragma once

#include <QHash>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A row of items that wraps onto new lines: `spacing` between the items of a line, `lineSpacing`
// between lines. Its implicit height is that of all lines; its implicit width that of one line.
class TrendFlowLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)

public:
    explicit TrendFlowLayout(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);

signals:
    void spacingChanged();
    void lineSpacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    qreal m_spacing = 10;
    qreal m_lineSpacing = 4;
    QHash<QQuickItem *, QList<QMetaObject::Connection>> m_watched;
};

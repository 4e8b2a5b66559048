#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QAbstractItemModel;
class QQmlComponent;

// A column of a list model's rows, each `rowHeight` times its "fraction" role tall, that makes views
// only for the rows in sight: a table of thousands of lines costs what its visible rows cost. Every
// role reaches the delegate as the property of the same name.
//
// Rows that grow in get their views within a time budget per frame; the rest of them wait for the
// next frame, which their own animation brings. Rows at rest always get theirs at once.
class LazyRows : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QQmlComponent *delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    Q_PROPERTY(qreal rowHeight READ rowHeight WRITE setRowHeight NOTIFY rowHeightChanged)
    // The item whose bounds are in sight, a scroller's say; the window when unset.
    Q_PROPERTY(QQuickItem *viewport READ viewport WRITE setViewport NOTIFY viewportChanged)
    // Rows kept beyond each edge of the viewport, so a short scroll makes no views.
    Q_PROPERTY(qreal cacheBuffer READ cacheBuffer WRITE setCacheBuffer NOTIFY cacheBufferChanged)
    // Milliseconds per frame for making the views of rows that grow in.
    Q_PROPERTY(qreal growBudget READ growBudget WRITE setGrowBudget NOTIFY growBudgetChanged)

public:
    explicit LazyRows(QQuickItem *parent = nullptr);
    ~LazyRows() override;

    QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    QQmlComponent *delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent *delegate);
    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    QQuickItem *viewport() const { return m_viewport; }
    void setViewport(QQuickItem *viewport);
    qreal cacheBuffer() const { return m_cacheBuffer; }
    void setCacheBuffer(qreal buffer);
    qreal growBudget() const { return m_growBudget; }
    void setGrowBudget(qreal ms);

    // The view of the row at `y`, if it has one.
    Q_INVOKABLE QQuickItem *itemAt(qreal y) const;

signals:
    void modelChanged();
    void delegateChanged();
    void rowHeightChanged();
    void viewportChanged();
    void cacheBufferChanged();
    void growBudgetChanged();

protected:
    void componentComplete() override;
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    struct Row {
        double fraction = 1;
        QQuickItem *item = nullptr;
        // Roles changed since the view last read them.
        QList<int> dirty;
        bool allDirty = false;
    };

    void reset();
    void inserted(int first, int last);
    void removed(int first, int last);
    void moved(int start, int end, int destination);
    void changed(int first, int last, const QList<int> &roles);
    double fractionAt(int row) const;
    QQuickItem *create(int row);
    void release(Row &row);
    void apply(int at, Row &row);
    // The part of this item in sight, in its own coordinates.
    QRectF sight() const;
    void watchAncestors();

    QPointer<QAbstractItemModel> m_model;
    QPointer<QQmlComponent> m_delegate;
    QPointer<QQuickItem> m_viewport;
    qreal m_rowHeight = 20;
    qreal m_cacheBuffer = 0;
    qreal m_growBudget = 4;
    int m_fractionRole = -1;
    QHash<int, QByteArray> m_roles;
    QList<Row> m_rows;
    QList<QMetaObject::Connection> m_modelConnections;
    QList<QMetaObject::Connection> m_watched;
    bool m_pendingFrame = false;
    // What this frame's polishes have taken, and how many views of growing rows they made.
    qint64 m_spent = 0;
    int m_grown = 0;
    QMetaObject::Connection m_frameStarts;
};

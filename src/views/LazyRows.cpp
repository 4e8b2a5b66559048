/*
 * Stacks a model's top-level rows vertically and creates delegate items just for those that meet
 * the viewport plus the cache buffer. Model signals keep m_rows index for index with the model,
 * releasing, moving or marking views as they go. The layout itself waits for updatePolish(),
 * scheduled with polish(), which walks the rows from the top, makes or drops views, writes changed
 * roles and sets positions. m_spent and m_grown carry the cost of new views from one polish to the
 * next until the window starts another frame.
 */
#include "views/LazyRows.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

LazyRows::LazyRows(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

LazyRows::~LazyRows()
{
    // release() only schedules deletion and clears the visual parent. The views are still QObject
    // children of this item, so they die with it even if no event loop runs again.
    for (const QMetaObject::Connection &c : std::as_const(m_watched))
        disconnect(c);
    for (Row &row : m_rows)
        release(row);
}

void LazyRows::setModel(QAbstractItemModel *model)
{
    if (m_model == model) return;
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        m_modelConnections = {
            connect(model, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex &parent, int first, int last) {
                        // Only top-level rows have an entry in m_rows; rows under a parent are
                        // ignored here and in the handlers below.
                        if (!parent.isValid()) inserted(first, last);
                    }),
            connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex &parent, int first, int last) {
                        // Handled before the model drops the rows, while first and last still name
                        // the same rows in both lists.
                        if (!parent.isValid()) removed(first, last);
                    }),
            connect(model, &QAbstractItemModel::rowsMoved, this,
                    [this](const QModelIndex &from, int start, int end, const QModelIndex &to, int row) {
                        if (!from.isValid() && !to.isValid()) moved(start, end, row);
                    }),
            connect(
                model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                    if (!topLeft.parent().isValid()) changed(topLeft.row(), bottomRight.row(), roles);
                }),
            connect(model, &QAbstractItemModel::modelReset, this, &LazyRows::reset),
            connect(model, &QAbstractItemModel::layoutChanged, this, &LazyRows::reset),
            connect(model, &QObject::destroyed, this, &LazyRows::reset),
        };
    }
    // Also runs for a null model, where it just empties the list. When the model is destroyed the
    // QPointer is already null by the time the signal arrives, so the same path applies.
    reset();
    emit modelChanged();
}

void LazyRows::setDelegate(QQmlComponent *delegate)
{
    if (m_delegate == delegate) return;
    m_delegate = delegate;
    // Existing views came from the old delegate, so all of them have to be dropped, not just laid
    // out again.
    reset();
    emit delegateChanged();
}

void LazyRows::setRowHeight(qreal height)
{
    if (m_rowHeight == height) return;
    m_rowHeight = height;
    polish();
    emit rowHeightChanged();
}

void LazyRows::setViewport(QQuickItem *viewport)
{
    if (m_viewport == viewport) return;
    m_viewport = viewport;
    watchAncestors();
    polish();
    emit viewportChanged();
}

void LazyRows::setCacheBuffer(qreal buffer)
{
    if (m_cacheBuffer == buffer) return;
    m_cacheBuffer = buffer;
    polish();
    emit cacheBufferChanged();
}

void LazyRows::setGrowBudget(qreal ms)
{
    if (m_growBudget == ms) return;
    m_growBudget = ms;
    // No polish is needed: the budget moves no row and is read afresh by the next updatePolish().
    emit growBudgetChanged();
}

QQuickItem *LazyRows::itemAt(qreal y) const
{
    for (const Row &row : m_rows) {
        // The range is half open: with two full rows of 20, y = 20 belongs to the second.
        // Positions are those of the last polish, and a row without a view is never found.
        if (row.item && y >= row.item->y() && y < row.item->y() + row.item->height()) return row.item;
    }
    return nullptr;
}

void LazyRows::componentComplete()
{
    QQuickItem::componentComplete();
    // Until completion updatePolish() holds back every view, so this polish is the first that can
    // create any.
    watchAncestors();
    polish();
}

double LazyRows::fractionAt(int row) const
{
    if (m_fractionRole < 0) return 1;
    bool ok = false;
    const double fraction = m_model->index(row, 0).data(m_fractionRole).toDouble(&ok);
    // A value that is no number counts as a full row, and one outside the range is clamped, so 1.4
    // gives 1 and -0.2 gives 0.
    return ok ? std::clamp(fraction, 0.0, 1.0) : 1;
}

// Starts over from the model: views are released, role names read again and one Row built per
// model row. The roles must come before inserted(), which reads fractions through m_fractionRole.
void LazyRows::reset()
{
    for (Row &row : m_rows)
        release(row);
    m_rows.clear();
    m_roles.clear();
    m_fractionRole = -1;
    if (m_model) {
        m_roles = m_model->roleNames();
        // A reverse lookup from name to role number; -1 makes fractionAt() answer 1 for each row.
        m_fractionRole = m_roles.key(QByteArrayLiteral("fraction"), -1);
        inserted(0, m_model->rowCount() - 1);
    }
    polish();
}

void LazyRows::inserted(int first, int last)
{
    // An empty model arrives from reset() as 0 to -1 and stops here.
    if (last < first) return;
    QList<Row> fresh(last - first + 1);
    for (int at = first; at <= last; ++at)
        fresh[at - first].fraction = fractionAt(at);
    m_rows.insert(first, fresh.size(), {});
    std::move(fresh.begin(), fresh.end(), m_rows.begin() + first);
    polish();
}

void LazyRows::removed(int first, int last)
{
    // Row holds a plain pointer and has no destructor to free it, so views must be released before
    // their entries go.
    for (int at = first; at <= last; ++at)
        release(m_rows[at]);
    m_rows.remove(first, last - first + 1);
    polish();
}

void LazyRows::moved(int start, int end, int destination)
{
    const int count = end - start + 1;
    // The copies carry the item pointers along, so views survive a move and are only repositioned.
    // Moving rows 2 to 3 before row 6 removes two entries and reinserts them at 6 - 2 = 4; moving
    // up uses the destination as it is.
    QList<Row> block(m_rows.begin() + start, m_rows.begin() + end + 1);
    m_rows.remove(start, count);
    // The destination counts the rows before the block was taken out.
    const int to = destination > end ? destination - count : destination;
    m_rows.insert(to, count, {});
    std::move(block.begin(), block.end(), m_rows.begin() + to);
    polish();
}

// Records what changed and leaves the reading to apply(), so several changes before a polish cost
// one write per role. An empty role list means that all roles may have changed.
void LazyRows::changed(int first, int last, const QList<int> &roles)
{
    for (int at = first; at <= last && at < m_rows.size(); ++at) {
        Row &row = m_rows[at];
        if (roles.isEmpty() || roles.contains(m_fractionRole)) row.fraction = fractionAt(at);
        // Without a view there is nothing to mark: create() reads all roles anyway.
        if (!row.item) continue;
        if (roles.isEmpty()) {
            row.allDirty = true;
            continue;
        }
        for (int role : roles) {
            if (!row.dirty.contains(role)) row.dirty.append(role);
        }
    }
    polish();
}

// Builds the view with its roles as initial properties, so they are set before its creation
// completes and required properties are satisfied. Returns null if the delegate fails or its root
// is no QQuickItem; the row then keeps its height and the next polish that wants it tries again.
QQuickItem *LazyRows::create(int at)
{
    QQmlContext *context = m_delegate->creationContext() ? m_delegate->creationContext() : qmlContext(this);
    QVariantMap properties;
    const QModelIndex index = m_model->index(at, 0);
    for (auto role = m_roles.cbegin(); role != m_roles.cend(); ++role)
        properties.insert(QString::fromUtf8(role.value()), index.data(role.key()));
    QObject *object = m_delegate->createWithInitialProperties(properties, context);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        if (object) delete object;
        qWarning() << "LazyRows: the delegate made no item" << m_delegate->errors();
        return nullptr;
    }
    // m_rows keeps a plain pointer, so the JavaScript garbage collector must not delete the item.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    // The first parent owns the object, the second places it in the scene; both are needed.
    item->setParent(this);
    item->setParentItem(this);
    return item;
}

// Safe to repeat: a row without a view only has its marks cleared. The null pointer left behind is
// what tells updatePolish() to create a new one.
void LazyRows::release(Row &row)
{
    row.dirty.clear();
    row.allDirty = false;
    if (!row.item) return;
    // Later: the row may be going away inside one of its own handlers.
    row.item->setVisible(false);
    row.item->setParentItem(nullptr);
    row.item->deleteLater();
    row.item = nullptr;
}

// Writes the marked roles to an existing view, with values read from the model now rather than
// when the change was announced. The caller must have checked row.item.
void LazyRows::apply(int at, Row &row)
{
    if (!row.allDirty && row.dirty.isEmpty()) return;
    const QModelIndex index = m_model->index(at, 0);
    for (auto role = m_roles.cbegin(); role != m_roles.cend(); ++role) {
        if (row.allDirty || row.dirty.contains(role.key()))
            row.item->setProperty(role.value().constData(), index.data(role.key()));
    }
    row.dirty.clear();
    row.allDirty = false;
}

QRectF LazyRows::sight() const
{
    if (!window()) return {};
    QQuickItem *viewport = m_viewport ? m_viewport.data() : window()->contentItem();
    QRectF shown = mapRectFromItem(viewport, QRectF(0, 0, viewport->width(), viewport->height()));
    // A viewport larger than the window is cut by the window.
    QQuickItem *content = window()->contentItem();
    // A viewport 2000 high in a window 800 high leaves at most 800 in sight, which bounds the
    // number of views.
    if (viewport != content)
        shown &= mapRectFromItem(content, QRectF(0, 0, window()->width(), window()->height()));
    return shown;
}

void LazyRows::updatePolish()
{
    const bool ready = m_model && m_delegate && isComponentComplete();
    const QRectF shown = sight();
    const double top = shown.top() - m_cacheBuffer;
    // Without a window the rectangle is null, so top and bottom meet at minus the buffer and no
    // row starts above them.
    const double bottom = shown.isEmpty() ? top : shown.bottom() + m_cacheBuffer;
    // A frame may polish more than once as the layout settles: they share one budget, and each frame
    // makes at least one view, so that growing rows always get theirs in the end.
    QElapsedTimer clock;
    clock.start();
    const qint64 budget = qint64(m_growBudget * 1e6);
    bool waiting = false;
    double y = 0;
    for (int at = 0; at < m_rows.size(); ++at) {
        Row &row = m_rows[at];
        const double height = m_rowHeight * row.fraction;
        // With rows of 20, a sight of 100 to 300 and a buffer of 40, the limits are 60 and 340:
        // the row at 40 ends on 60 and is out, those at 60 to 320 are in, the one at 340 is out.
        const bool wanted = ready && row.fraction > 0 && y < bottom && y + height > top;
        if (!wanted) {
            release(row);
        } else if (!row.item) {
            // Only growing rows can be put off, yet the time spent on resting rows counts too.
            // With a budget of 4 ms, 3 ms from earlier polishes and 1.5 ms in this one, a growing
            // row waits if one was already made this frame.
            if (row.fraction < 1 && m_grown > 0 && m_spent + clock.nsecsElapsed() >= budget) {
                waiting = true;
            } else {
                row.dirty.clear();
                row.allDirty = false;
                row.item = create(at);
                if (row.fraction < 1) ++m_grown;
            }
        }
        if (row.item) {
            apply(at, row);
            row.item->setY(y);
            row.item->setWidth(width());
            row.item->setHeight(height);
        }
        // Rows without views advance y as well, so positions and the total do not depend on what
        // is in sight. Fractions 1, 0.5 and 1 at height 20 add up to 50.
        y += height;
    }
    m_spent += clock.nsecsElapsed();
    // May resize this item, and geometryChange() then polishes again; that repeat is why the time
    // spent is summed over polishes.
    setImplicitHeight(y);
    // Rows that grow are moved on by their animation's frames; this covers an animation that ends first.
    if (waiting && !m_pendingFrame) {
        // Keeps one timer at most in flight. It is cleared before polish(), so the pass that
        // follows can ask for another.
        m_pendingFrame = true;
        QTimer::singleShot(0, this, [this] {
            m_pendingFrame = false;
            polish();
        });
    }
}

void LazyRows::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        // Only the current window may start a new budget, so the link to the previous one goes
        // first.
        disconnect(m_frameStarts);
        if (data.window)
            m_frameStarts = connect(data.window, &QQuickWindow::afterAnimating, this, [this] {
                // afterAnimating comes ahead of the frame's polishes, so they all draw on a fresh
                // budget.
                m_spent = 0;
                m_grown = 0;
            });
    }
    if (change == ItemParentHasChanged || change == ItemSceneChange) {
        watchAncestors();
        polish();
    }
}

void LazyRows::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Covers this item's own moves and a new width for the views, which is why watchAncestors()
    // can start at the parent.
    polish();
}

void LazyRows::watchAncestors()
{
    // The old chain must be dropped on each call, or former ancestors would go on causing polishes
    // and connections would pile up.
    for (const QMetaObject::Connection &c : std::as_const(m_watched))
        disconnect(c);
    m_watched.clear();
    // Whatever moves this item against its viewport changes the rows in sight: a scroll moves an
    // ancestor, a resize of the viewport or the window moves its edge.
    for (QQuickItem *item = parentItem(); item; item = item->parentItem()) {
        m_watched.append(connect(item, &QQuickItem::yChanged, this, &QQuickItem::polish));
        m_watched.append(connect(item, &QQuickItem::heightChanged, this, &QQuickItem::polish));
    }
    // The viewport need not be an ancestor. If it is one, its signals arrive twice, which is
    // harmless since polish() only schedules.
    if (m_viewport) {
        m_watched.append(connect(m_viewport, &QQuickItem::yChanged, this, &QQuickItem::polish));
        m_watched.append(connect(m_viewport, &QQuickItem::heightChanged, this, &QQuickItem::polish));
    }
}

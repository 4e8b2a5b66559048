#pragma once

// What a user of a Qt Quick window can see and do, for view tests: items found by name or text,
// the texts on show, clicks and typing.
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>

namespace QuickProbes {

// How much of an item shows: its own opacity times its ancestors'.
inline qreal shownOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->isVisible() ? item->opacity() : 0;
    return opacity;
}

// Shown on screen: it and every item it sits in are visible.
inline bool shown(const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (!item->isVisible()) return false;
    return true;
}

inline bool within(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (; item; item = item->parentItem())
        if (item == ancestor) return true;
    return false;
}

// A visible item of that object name under `root`.
inline QQuickItem *find(QQuickItem *root, const QString &name)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && child->isVisible()) return child;
        if (QQuickItem *found = find(child, name)) return found;
    }
    return nullptr;
}

// An item of that object name, shown or not: for checking that something is not on show.
inline QQuickItem *findAny(QQuickItem *root, const QString &name)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem *found = findAny(child, name)) return found;
    }
    return nullptr;
}

// A shown item whose text is exactly `text` (a list entry, a label).
inline QQuickItem *findText(QQuickItem *root, const QString &text)
{
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->property("text").toString() == text && shownOpacity(child) > 0.5) return child;
        if (QQuickItem *found = findText(child, text)) return found;
    }
    return nullptr;
}

inline QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// `item` and everything under it.
inline void allItems(QQuickItem *item, QList<QQuickItem *> &into)
{
    into.append(item);
    for (QQuickItem *child : item->childItems())
        allItems(child, into);
}

// Visible on a path of visible, not see-through items, in a window, and of some size.
inline bool seen(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->window()) return false;
    for (QQuickItem *up = item; up; up = up->parentItem())
        if (up->opacity() < 0.05) return false;
    return item->width() > 0 && item->height() > 0;
}

// The part of `item` the user can see: inside the window and every clipping ancestor, on a visible
// and not see-through path. Empty when hidden.
inline QRectF shownRect(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->window()) return {};
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->opacity() < 0.05) return {};
        if (up->clip() && up != item) rect &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    }
    rect &= QRectF(0, 0, item->window()->width(), item->window()->height());
    return rect.isEmpty() ? QRectF() : rect;
}

// The whole of `item` is on screen.
inline bool fullyShown(QQuickItem *item)
{
    if (!item) return false;
    const QRectF shown = shownRect(item);
    const QRectF whole = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return !shown.isEmpty() && shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(whole);
}

inline QPoint centre(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The texts under `root` that are visible and not faded out.
inline QStringList shownTexts(QQuickItem *root)
{
    QStringList texts;
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->inherits("QQuickText") && shownOpacity(child) > 0.5)
            texts.append(child->property("text").toString());
        texts.append(shownTexts(child));
    }
    return texts;
}

// The texts a user can read in the window: visible, not faded out, and inside the window.
inline QStringList shownTexts(QQuickWindow *window, QQuickItem *root = nullptr)
{
    QStringList texts;
    root = root ? root : window->contentItem();
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible()) continue;
        const QRectF area = sceneRect(child);
        if (child->inherits("QQuickText") && shownOpacity(child) > 0.5 && area.width() > 0 &&
            QRectF(QPointF(0, 0), window->size()).contains(area))
            texts.append(child->property("text").toString());
        texts.append(shownTexts(window, child));
    }
    return texts;
}

inline void click(QQuickWindow *window, QQuickItem *item)
{
    QTest::mouseClick(window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// QtTest types a string only into widgets.
inline void type(QWindow *window, const char *text)
{
    for (; *text; ++text)
        QTest::keyClick(window, *text);
}

// Evidence for a reader, not a check: the window as shown, into `folder`.
inline bool saveScreenshot(QQuickWindow *window, const QString &folder, const QString &name)
{
    if (!QTest::qWaitForWindowExposed(window)) return false;
    QDir().mkpath(folder);
    const QImage image = window->grabWindow();
    return !image.isNull() && image.save(QDir(folder).filePath(name));
}

} // namespace QuickProbes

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
    QTest::qWaitForWindowExposed(window);
    QDir().mkpath(folder);
    const QImage image = window->grabWindow();
    return !image.isNull() && image.save(QDir(folder).filePath(name));
}

} // namespace QuickProbes

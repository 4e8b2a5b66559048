#pragma once

#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>
#include <QTimer>

// What keeps the main thread waking up: running animations (each one keeps the animation driver
// ticking at the frame rate), busy indicators spinning out of sight, and timers faster than a second.
// Found by walking the windows' items and the objects they own, plus the given C++ objects.
namespace Tickers {

inline QString describe(const QObject *object)
{
    QString text = QString::fromLatin1(object->metaObject()->className());
    for (const QObject *o = object; o; o = o->parent()) {
        if (!o->objectName().isEmpty()) return text + QStringLiteral(" in ") + o->objectName();
        if (const auto *item = qobject_cast<const QQuickItem *>(o); item && item->parentItem())
            return text + QStringLiteral(" in ") + QString::fromLatin1(item->metaObject()->className());
    }
    return text;
}

inline void collect(QObject *object, QSet<QObject *> &seen)
{
    if (!object || seen.contains(object)) return;
    seen.insert(object);
    for (QObject *child : object->children())
        collect(child, seen);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            collect(child, seen);
    if (auto *window = qobject_cast<QQuickWindow *>(object)) collect(window->contentItem(), seen);
}

inline bool onScreen(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    return item && item->isVisible() && item->window() && item->window()->isExposed();
}

inline QStringList find(const QList<QObject *> &roots)
{
    QSet<QObject *> seen;
    for (QObject *root : roots)
        collect(root, seen);
    QStringList found;
    for (QObject *object : std::as_const(seen)) {
        if (object->inherits("QQuickAbstractAnimation") && object->property("running").toBool() &&
            !object->property("paused").toBool())
            found.append(QStringLiteral("animation ") + describe(object));
        else if (object->inherits("QQuickBusyIndicator") && object->property("running").toBool() &&
                 !onScreen(object))
            found.append(QStringLiteral("busy indicator ") + describe(object));
        else if (object->inherits("QQmlTimer") && object->property("running").toBool() &&
                 object->property("interval").toInt() < 1000)
            found.append(QStringLiteral("timer ") + describe(object));
        else if (auto *timer = qobject_cast<QTimer *>(object);
                 timer && timer->isActive() && timer->interval() < 1000)
            found.append(QStringLiteral("timer ") + describe(object));
    }
    found.sort();
    return found;
}

} // namespace Tickers

/*
 * Publishes one set of colours and a font name to both C++ and QML. C++ reads the static members
 * directly, while QML reads the same values through the singleton's properties. All properties are
 * CONSTANT, so QML bindings expect no change signal, and a value that changed at run time would
 * not reach them.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The eight fixed colours of the interface.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(QColor muted MEMBER muted CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor card MEMBER card CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor stripe MEMBER stripe CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    static inline const QColor background = QColor::fromRgbF(0.04f, 0.04f, 0.04f);
    static inline const QColor foreground = QColor::fromRgbF(0.96f, 0.96f, 0.96f);
    static inline const QColor muted = QColor::fromRgbF(0.49f, 0.49f, 0.49f);
    static inline const QColor accent = QColor::fromRgbF(0.37f, 0.92f, 0.83f);
    // White at 3% opacity, so what is seen depends on the colour beneath. The three colours below
    // work the same way and differ only in opacity.
    static inline const QColor card = QColor::fromRgbF(1, 1, 1, 0.03f);
    static inline const QColor secondary = QColor::fromRgbF(1, 1, 1, 0.04f);
    static inline const QColor border = QColor::fromRgbF(1, 1, 1, 0.06f);
    static inline const QColor stripe = QColor::fromRgbF(1, 1, 1, 0.025f);

    // Inter when installed, else the desktop's own sans-serif.
    static QString fontFamily();
};

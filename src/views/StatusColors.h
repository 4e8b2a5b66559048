#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The signal colours beside the theme: good and bad figures, errors and warnings (the dark system tints).
class StatusColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor green MEMBER green CONSTANT)
    Q_PROPERTY(QColor red MEMBER red CONSTANT)
    Q_PROPERTY(QColor orange MEMBER orange CONSTANT)

public:
    using QObject::QObject;

    static inline const QColor green = QColor(48, 209, 88);
    static inline const QColor red = QColor(255, 69, 58);
    static inline const QColor orange = QColor(255, 159, 10);
};

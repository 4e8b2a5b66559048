#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Hidden figures stay in place but are blurred past reading and take no clicks; the eye button flips them.
class HiddenData : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static constexpr double radius = 10;

    Q_INVOKABLE static double blurRadius(bool hidden) { return hidden ? radius : 0; }
    Q_INVOKABLE static bool interactive(bool hidden) { return !hidden; }
    Q_INVOKABLE static QString eyeSymbol(bool hidden)
    {
        return hidden ? QStringLiteral("eye.slash") : QStringLiteral("eye");
    }
    Q_INVOKABLE static QString eyeToolTip(bool hidden)
    {
        return hidden ? QStringLiteral("Show data") : QStringLiteral("Hide data");
    }
};

#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <cmath>

// Hidden figures stay in place but are blurred past reading and take no clicks; the eye button flips them.
class HiddenData : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static constexpr double radius = 10;
    static constexpr double coarseness = 12;

    Q_INVOKABLE static double blurRadius(bool hidden) { return hidden ? radius : 0; }
    // The size a hidden layer is drawn at: its own, or a twelfth of it where no blur shader runs, so that
    // scaling it back up smears the figures past reading.
    Q_INVOKABLE static QSize layerSize(double width, double height, bool withoutShaders)
    {
        if (!withoutShaders) return {};
        return {std::max(1, int(std::ceil(width / coarseness))), std::max(1, int(std::ceil(height / coarseness)))};
    }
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

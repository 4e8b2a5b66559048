#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The symbol a sources funnel table row shows when it has no logo: a leaf for organic traffic, else one
// by the row's channel.
class SourceMarkSymbol : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Empty when the channel has no symbol: nothing is drawn then.
    Q_INVOKABLE static QString of(const QString &rowId, const QString &channel);
    // Logos drawn as a shape in the text colour, since their own colours vanish on a dark popup.
    Q_INVOKABLE static bool templateRendering(const QString &logo);
};

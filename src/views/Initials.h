#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The letter an organisation without a logo is shown by.
class Initials : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The first user-perceived character, upper-cased; empty for an empty name.
    Q_INVOKABLE static QString of(const QString &name);
};

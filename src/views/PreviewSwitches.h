/*
 * Turns environment variables into constant flags for QML.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Environment switches that open a popover from the start, for previews and screenshots.
class PreviewSwitches : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool rangeOpen READ rangeOpen CONSTANT)
    Q_PROPERTY(bool accountsOpen READ accountsOpen CONSTANT)
    Q_PROPERTY(bool templatesOpen READ templatesOpen CONSTANT)

public:
    using QObject::QObject;

    // On means exactly "1": unset, empty, "0" and "true" all read as off.
    static bool isOn(const char *variable) { return qEnvironmentVariable(variable) == QLatin1String("1"); }
    // The variable is read at each call, but the property is CONSTANT, so bindings do not follow a
    // later change.
    static bool rangeOpen() { return isOn("MARLOWFIN_PREVIEW_RANGE_OPEN"); }
    static bool accountsOpen() { return isOn("MARLOWFIN_PREVIEW_ACCOUNTS_OPEN"); }
    static bool templatesOpen() { return isOn("MARLOWFIN_PREVIEW_TEMPLATES_OPEN"); }
};

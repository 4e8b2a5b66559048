#pragma once

#include <QHash>
#include <QQmlComponent>
#include <QQmlPropertyMap>
#include <QtQml/qqml.h>

// Plasma's `Plasmoid` attached object as the widget uses it: its representations, tooltip, context-menu
// actions and configuration. Attached properties need a C++ type, so this one stand-in is not QML.
class PlasmoidStub : public QObject {
    Q_OBJECT
    QML_ATTACHED(PlasmoidStub)
    Q_PROPERTY(QQmlComponent *fullRepresentation MEMBER fullRepresentation NOTIFY changed)
    Q_PROPERTY(QQmlComponent *preferredRepresentation MEMBER preferredRepresentation NOTIFY changed)
    Q_PROPERTY(QString icon MEMBER icon NOTIFY changed)
    Q_PROPERTY(QString toolTipMainText MEMBER toolTipMainText NOTIFY changed)
    Q_PROPERTY(QString toolTipSubText MEMBER toolTipSubText NOTIFY changed)
    Q_PROPERTY(QObject *configuration READ configuration CONSTANT)
public:
    using QObject::QObject;

    static inline QQmlPropertyMap *config = nullptr;

    QQmlComponent *fullRepresentation = nullptr;
    QQmlComponent *preferredRepresentation = nullptr;
    QString icon;
    QString toolTipMainText;
    QString toolTipSubText;
    QHash<QString, QString> actions;

    QObject *configuration() const { return config; }
    Q_INVOKABLE void setAction(const QString &name, const QString &text, const QString &)
    {
        actions.insert(name, text);
    }
    Q_INVOKABLE void removeAction(const QString &name) { actions.remove(name); }

    static PlasmoidStub *qmlAttachedProperties(QObject *object) { return new PlasmoidStub(object); }

signals:
    void changed();
};

#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Store;

// The chart field picker: the chart's options by group, the charted keys, and the toggle that saves.
class ChartFieldsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QStringList selected READ selected NOTIFY changed)
    Q_PROPERTY(int limit READ limit CONSTANT)

public:
    explicit ChartFieldsModel(QObject *parent = nullptr);
    explicit ChartFieldsModel(Store &store, QObject *parent = nullptr);

    bool available() const;
    QVariantList sections() const;
    QStringList selected() const;
    int limit() const;

    // Starts the save; the Store shows the change at once.
    Q_INVOKABLE void toggle(const QString &key);

signals:
    void changed();

private:
    Store &m_store;
};

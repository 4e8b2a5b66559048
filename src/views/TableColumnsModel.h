#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Store;

// The table column picker: the table's column options by funnel section, the picked keys, and the
// toggle that saves.
class TableColumnsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QStringList selected READ selected NOTIFY changed)

public:
    explicit TableColumnsModel(QObject *parent = nullptr);
    explicit TableColumnsModel(Store &store, QObject *parent = nullptr);

    QVariantList sections() const;
    QStringList selected() const;

    // Starts the save; the Store shows the change at once.
    Q_INVOKABLE void toggle(const QString &key);

signals:
    void changed();

private:
    Store &m_store;
};

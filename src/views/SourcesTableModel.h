#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Store;

// The simple sources table as QML draws it, from the dashboard's `sources`, with the rows the user
// expanded.
class SourcesTableModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Only while there is no funnel table, shown or on its way.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QStringList labels READ labels NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(QStringList totals READ totals NOTIFY changed)

public:
    // The Store of the shared AppState.
    explicit SourcesTableModel(QObject *parent = nullptr);
    explicit SourcesTableModel(Store &store, QObject *parent = nullptr);

    bool available() const;
    QStringList labels() const;
    // Per line: id, name, depth, values, expandable, expanded, rest, symbol, tint.
    QVariantList lines() const;
    QStringList totals() const;

    // Expands a row with children, or collapses it again.
    Q_INVOKABLE void toggle(const QString &id);

signals:
    void changed();

private:
    Store &m_store;
    QSet<QString> m_expanded;
};

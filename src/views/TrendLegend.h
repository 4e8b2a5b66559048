#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QtQml/qqmlregistration.h>

// The legend's entries, one per series, shown or hidden. A toggle changes rows in place, so the
// entry the user just clicked or reached with the keyboard stays the same item.
class TrendLegend : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by the chart model")

public:
    struct Entry {
        QString key;
        QString label;
        QColor color;
        bool bar = false;
        bool right = false;
        bool hidden = false;

        bool operator==(const Entry &) const = default;
    };
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        ColorRole,
        BarRole,
        RightRole,
        HiddenRole,
        ToolTipRole
    };

    using QAbstractListModel::QAbstractListModel;

    void setEntries(const QList<Entry> &entries);
    const QList<Entry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Entry> m_entries;
};

#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The funnel table's drawn lines as rows keyed by id: a change of the drawn lines inserts, removes and
// moves rows, so the view keeps the delegates of the rows that stay (and their running animations).
class SourcesFunnelLines : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes with SourcesFunnelTableModel")

public:
    enum Role { LineRole = Qt::UserRole + 1, FractionRole };

    struct Line {
        QString key;
        // What the row shows, as the view reads it.
        QVariantMap line;
        // How far the row is grown in.
        double fraction = 1;
    };

    // One step from the old keys towards the new ones, applied in order.
    struct Edit {
        enum Kind { Remove, Insert, Move };
        Kind kind;
        int at;
        int count;
        // Where a moved block lands, counted before it is taken out.
        int to = -1;
        bool operator==(const Edit &) const = default;
    };

    // Removes, then inserts and block moves in the new order; keys are unique in each list.
    static QList<Edit> edits(const QStringList &from, const QStringList &to);

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Line> &lines() const { return m_lines; }
    // Rows whose content or fraction changed go out as dataChanged with only those roles.
    void update(const QList<Line> &lines);
    // A frame of a row animation: only the rows whose fraction moved change.
    void setFractions(const QHash<QString, double> &byKey);

private:
    void changed(const QList<int> &roles, qsizetype first, qsizetype last);

    QList<Line> m_lines;
};

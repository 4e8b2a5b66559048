#pragma once

#include "views/MorphStep.h"
#include "views/SourcesFunnelTable.h"
#include "views/SourcesTableMorph.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

// The rows the funnel table draws and how far each is grown in: rows that come or go stay drawn while
// they grow or shrink, then the gone ones are dropped.
class RowMorph : public QObject {
    Q_OBJECT

public:
    using Line = SourcesFunnelTable::Line;
    using Fractions = MorphStep::Fractions;
    using Now = SourcesTableMorph::Now;

    explicit RowMorph(Now now = &SourcesTableMorph::monotonicNow, QObject *parent = nullptr);

    const QList<Line> &shown() const { return m_shown; }
    const Fractions &fractions() const { return m_fractions; }
    // 1 for a row that is not moving.
    double fraction(const QString &id) const { return m_fractions.value(id, 1); }
    bool ticking() const { return m_timer.isActive(); }

    void show(const QList<Line> &items, bool animated);
    void step();

    // An ordered union: the new list in its order, with each row that leaves kept where it was.
    template <typename T> static QList<T> merge(const QList<T> &old, const QList<T> &fresh);

signals:
    void shownChanged();
    void fractionsChanged();

private:
    Now m_now;
    QList<Line> m_shown;
    Fractions m_fractions;
    Fractions m_from;
    Fractions m_target;
    double m_start = 0;
    QTimer m_timer;
};

template <typename T> QList<T> RowMorph::merge(const QList<T> &old, const QList<T> &fresh)
{
    QSet<QString> freshIds;
    for (const T &item : fresh)
        freshIds.insert(item.id());
    QList<T> out;
    out.reserve(old.size() + fresh.size());
    QSet<QString> seen;
    qsizetype next = 0;
    for (const T &item : old) {
        const QString id = item.id();
        if (!freshIds.contains(id)) {
            out.append(item);
            continue;
        }
        if (seen.contains(id)) continue;
        while (next < fresh.size()) {
            const T &taken = fresh[next++];
            if (!seen.contains(taken.id())) {
                seen.insert(taken.id());
                out.append(taken);
            }
            if (taken.id() == id) break;
        }
    }
    for (; next < fresh.size(); ++next) {
        if (!seen.contains(fresh[next].id())) {
            seen.insert(fresh[next].id());
            out.append(fresh[next]);
        }
    }
    return out;
}

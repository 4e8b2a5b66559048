#pragma once

#include "views/MorphStep.h"
#include "views/SourcesTableMorph.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// How far each section of the sources funnel table is open, animated between collapsed sets. One
// instance lives for the process, so the sections keep their state while the popup is closed.
class SectionMorph : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The table's sections share one morph.")

public:
    using Fractions = MorphStep::Fractions;
    using Now = SourcesTableMorph::Now;

    static inline const QStringList keys = {QStringLiteral("ads"), QStringLiteral("leads"),
                                            QStringLiteral("fe"), QStringLiteral("be"), QStringLiteral("ov")};

    explicit SectionMorph(const QSet<QString> &collapsed, Now now = &SourcesTableMorph::monotonicNow,
                          QObject *parent = nullptr);

    // Made on first use from the persisted collapsed sections.
    static SectionMorph &shared();

    const Fractions &fractions() const { return m_fractions; }
    // 1 for a section it does not know.
    double open(const QString &key) const { return m_fractions.value(key, 1); }
    // Where the running animation heads; empty when none runs.
    const Fractions &target() const { return m_target; }
    bool ticking() const { return m_timer.isActive(); }

    // Heads for `collapsed`; a goal it already has starts nothing new.
    void animate(const QSet<QString> &collapsed);
    void step();

signals:
    void fractionsChanged();

private:
    Now m_now;
    Fractions m_fractions;
    Fractions m_from;
    Fractions m_target;
    double m_start = 0;
    QTimer m_timer;
};

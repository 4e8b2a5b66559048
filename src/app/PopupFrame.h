#pragma once

#include <QObject>
#include <QSizeF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// Animates the popup's size toward the size its content wants, reporting every intermediate size to
// the window. Ticks at 120 Hz only while an animation runs.
class PopupFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Set by the view whenever the content's wanted size changes; an invalid size means not known yet.
    Q_PROPERTY(QSizeF target READ target WRITE setTarget NOTIFY targetChanged)
    // What to draw now; invalid until the first target is known.
    Q_PROPERTY(QSizeF displayed READ displayed NOTIFY stepsChanged)
    Q_PROPERTY(int steps READ steps NOTIFY stepsChanged)

public:
    using Now = std::function<double()>; // seconds on a monotonic clock
    using Reporting = std::function<void(QSizeF)>;

    static constexpr double duration = 0.34;
    static constexpr double openingWindow = 0.3;
    static constexpr int tickMs = 1000 / 120;
    static constexpr double lockstepMargin = 0.05;

    explicit PopupFrame(QObject *parent = nullptr);
    explicit PopupFrame(Now now, QObject *parent = nullptr);

    // Until this time the size follows its target without animating, so another animation (the sources
    // table's section morph) and the popup move in lockstep. Process-wide.
    static double lockstepUntil;
    static double monotonicNow();

    // The size to display now on the way to `toward`; reported sizes go to `reporting`.
    std::optional<QSizeF> size(std::optional<QSizeF> toward, Reporting reporting);
    void reset();
    void step();

    static double ease(double t);

    QSizeF target() const { return m_target; }
    void setTarget(const QSizeF &target);
    QSizeF displayed() const { return m_size.value_or(QSizeF()); }
    int steps() const { return m_steps; }
    bool animating() const { return m_goal.has_value(); }
    bool ticking() const { return m_timer.isActive(); }

signals:
    void targetChanged();
    void stepsChanged();
    // Every new size the window should take.
    void sizeReported(QSizeF size);

private:
    void stop();
    void report(QSizeF size, bool now);
    void bump();

    Now m_now;
    Reporting m_onSize;
    std::optional<QSizeF> m_reported;
    std::optional<QSizeF> m_size;
    std::optional<QSizeF> m_goal;
    QSizeF m_from;
    double m_start = 0;
    QTimer m_timer;
    double m_openedUntil = 0;
    int m_steps = 0;
    QSizeF m_target;
};

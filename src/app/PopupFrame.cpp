/*
 * Moves the displayed size toward the target, either by easing over timer ticks or in one jump.
 * setTarget() hands each usable target to size(), which picks the way, and step() advances a
 * running animation. Sizes go out through the stored reporter, with the last one remembered so
 * that none is sent twice in a row. reset() forgets both sizes, so the next target jumps.
 */
#include "app/PopupFrame.h"

#include "views/SourcesTableMorph.h"

#include <QPointer>
#include <cmath>

// Far enough in the past that lockstep is off until an animation is announced.
double PopupFrame::lockstepUntil = -1e300;

double PopupFrame::monotonicNow()
{
    return SourcesTableMorph::monotonicNow();
}

PopupFrame::PopupFrame(QObject *parent) : PopupFrame(&PopupFrame::monotonicNow, parent) {}

PopupFrame::PopupFrame(Now now, QObject *parent) : QObject(parent), m_now(std::move(now))
{
    m_openedUntil = m_now() + openingWindow;
    m_timer.setInterval(tickMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PopupFrame::step);
    // The table's animations move the content a little every frame; the frame then follows at once rather
    // than chase each new size with an animation of its own.
    SourcesTableMorph::willAnimate = [frame = QPointer<PopupFrame>(this)](double duration) {
        // The hook is static and can outlive the frame, hence the guarded pointer. An animation of
        // 0.2 s announced at 10.0 keeps lockstep until 10.25.
        if (frame) lockstepUntil = frame->m_now() + duration + lockstepMargin;
    };
}

// Cubic ease in and out: 0.25 gives 0.0625, 0.75 gives 0.9375, and both halves meet at 0.5.
double PopupFrame::ease(double t)
{
    if (t >= 1) return 1;
    if (t < 0.5) return 4 * t * t * t;
    const double rest = 2 - 2 * t;
    return 1 - rest * rest * rest / 2;
}

void PopupFrame::setTarget(const QSizeF &target)
{
    if (target == m_target) return;
    m_target = target;
    emit targetChanged();
    size(target.isValid() && !target.isEmpty() ? std::optional(target) : std::nullopt,
         [this](QSizeF reported) { emit sizeReported(reported); });
}

std::optional<QSizeF> PopupFrame::size(std::optional<QSizeF> toward, Reporting reporting)
{
    m_onSize = std::move(reporting);
    if (!toward) return m_size;
    const double now = m_now();
    if (m_size && now >= lockstepUntil && now >= m_openedUntil) {
        // A repeated goal must not restart the running animation; a new one starts from the size
        // reached so far.
        if (*toward == m_goal.value_or(*m_size)) return m_size;
        m_from = *m_size;
        m_goal = toward;
        m_start = now;
        if (!m_timer.isActive()) m_timer.start();
        return m_size;
    }
    stop();
    m_size = toward;
    report(*toward, false);
    bump();
    return toward;
}

void PopupFrame::step()
{
    if (!m_goal) {
        stop();
        return;
    }
    const double t = (m_now() - m_start) / duration;
    const double factor = ease(t);
    QSizeF next;
    if (t >= 1) {
        next = *m_goal;
        stop();
    } else {
        // Rounded to whole units: from 360 to 600 at factor 0.0625 gives 375.
        next = QSizeF(std::round(m_from.width() + (m_goal->width() - m_from.width()) * factor),
                      std::round(m_from.height() + (m_goal->height() - m_from.height()) * factor));
    }
    if (m_size == next) return;
    m_size = next;
    if (m_reported != next && m_onSize) {
        m_reported = next;
        m_onSize(next);
    }
    bump();
}

void PopupFrame::report(QSizeF size, bool now)
{
    if (m_reported == size || !m_onSize) return;
    m_reported = size;
    if (now) {
        m_onSize(size);
    } else {
        // Deferred so that the caller finishes before the window is resized. The reporter is
        // copied because a later size() call may replace it.
        QTimer::singleShot(0, this, [this, size, onSize = m_onSize] {
            if (onSize) onSize(size);
        });
    }
}

void PopupFrame::stop()
{
    m_timer.stop();
    m_goal.reset();
}

void PopupFrame::reset()
{
    stop();
    m_size.reset();
    // Lets the same size be reported again after reopening.
    m_reported.reset();
    m_openedUntil = m_now() + openingWindow;
    bump();
    // The view renders again at once and asks for its current target, which now applies immediately.
    if (m_target.isValid() && !m_target.isEmpty()) size(m_target, m_onSize);
}

void PopupFrame::bump()
{
    // displayed has no signal of its own, so changes to m_size must end here.
    ++m_steps;
    emit stepsChanged();
}

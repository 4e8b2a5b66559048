#pragma once

#include <QHash>
#include <QString>

// One frame of the table's section and row animations: both run for the same time on the same curve.
class MorphStep {
public:
    using Fractions = QHash<QString, double>;

    static constexpr double duration = 0.32; // seconds
    static constexpr double period = 1.0 / 120;

    // Cubic ease in and out of a time fraction; 1 from the end on.
    static double eased(double t);
    // The eased progress after `elapsed` seconds, and whether the animation is over.
    static double progress(double elapsed) { return eased(elapsed / duration); }
    static bool finished(double elapsed) { return elapsed / duration >= 1; }
    // Exactly the keys of `target`; a key new to the animation starts at its target.
    static Fractions interpolate(const Fractions &from, const Fractions &target, double eased);
};

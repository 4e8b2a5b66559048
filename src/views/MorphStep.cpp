#include "views/MorphStep.h"

#include <cmath>

double MorphStep::eased(double t)
{
    if (t >= 1) return 1;
    // A clock that steps back must not push the fractions past where they started.
    if (t <= 0) return 0;
    if (t < 0.5) return 4 * t * t * t;
    return 1 - std::pow(2 - 2 * t, 3) / 2;
}

MorphStep::Fractions MorphStep::interpolate(const Fractions &from, const Fractions &target, double eased)
{
    Fractions out;
    out.reserve(target.size());
    for (auto it = target.cbegin(); it != target.cend(); ++it) {
        const double start = from.value(it.key(), it.value());
        out.insert(it.key(), start + eased * (it.value() - start));
    }
    return out;
}

#pragma once

#include <functional>

// What the table's section and row animations share with the rest of the popup.
class SourcesTableMorph {
public:
    using Now = std::function<double()>; // seconds on a monotonic clock

    // Told an animation's duration just before it starts. The popup frame installs it so that its own
    // size follows the table in the same frames instead of animating behind it.
    static std::function<void(double duration)> willAnimate;

    // The clock both the morphs and the popup frame read, so their deadlines compare.
    static double monotonicNow();
};

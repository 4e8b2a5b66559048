#pragma once

#include "views/TrendShape.h"

#include <QList>

// One frame of the trend chart's transition between two drawings. A mark of a series drawn before and
// after on the same day moves from its old place to its new one (a line only when all its days match,
// as a line through partly old, partly new days would jump); everything else cross-fades, the old
// fading out while the new fades in.
class TrendMorph {
public:
    // `eased` runs from 0 (`from`) to 1 (`to`). A shape of `from` already fading (opacity below 1), as
    // in a transition cut short, only fades on from where it is.
    static QList<TrendShape> between(const QList<TrendShape> &from, const QList<TrendShape> &to,
                                     double eased);
};

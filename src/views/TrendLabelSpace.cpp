/*
 * Checks each new box against all those taken so far and records it only when none overlaps.
 */
#include "views/TrendLabelSpace.h"

#include <algorithm>

bool TrendLabelSpace::take(const QRectF &box)
{
    const auto covers = [&box](const QRectF &taken) { return taken.intersects(box); };
    if (std::any_of(m_taken.cbegin(), m_taken.cend(), covers)) return false;
    m_taken.append(box);
    return true;
}

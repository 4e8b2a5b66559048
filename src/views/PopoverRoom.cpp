/*
 * Keeps one claimed bottom edge per popover and reports the largest. Both claim and release change
 * the map through update, which compares the result before and after.
 */
#include "views/PopoverRoom.h"

#include <algorithm>

qreal PopoverRoom::bottom() const
{
    qreal lowest = 0;
    for (const qreal edge : m_claims)
        lowest = std::max(lowest, edge);
    return lowest;
}

void PopoverRoom::claim(QObject *popover, qreal bottom)
{
    if (!popover) return;
    update([&] {
        // A popover destroyed while open must not keep the window tall.
        if (!m_claims.contains(popover))
            connect(popover, &QObject::destroyed, this, [this, popover] { release(popover); });
        m_claims.insert(popover, std::max<qreal>(bottom, 0));
    });
}

void PopoverRoom::release(QObject *popover)
{
    if (!m_claims.contains(popover)) return;
    update([&] {
        // Without this, claiming again after a release would add a second connection.
        disconnect(popover, &QObject::destroyed, this, nullptr);
        m_claims.remove(popover);
    });
}

void PopoverRoom::update(const std::function<void()> &change)
{
    const qreal before = bottom();
    change();
    // With claims of 300 and 500, releasing 300 signals nothing, while releasing 500 first does.
    if (bottom() != before) emit bottomChanged();
}

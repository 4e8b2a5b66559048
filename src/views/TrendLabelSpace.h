#pragma once

#include <QList>
#include <QRectF>

// Room for the chart's value labels. A label that would cover one already placed is left out: on a long
// range with several series the labels would otherwise pile into an unreadable smear.
class TrendLabelSpace {
public:
    // Takes the label's box when it is free (touching edges count as free) and says whether it did.
    bool take(const QRectF &box);
    void clear() { m_taken.clear(); }

private:
    QList<QRectF> m_taken;
};

#pragma once

#include <QList>
#include <QRectF>

// Which value labels the chart draws. A label that would cover one already placed is left out (see
// TrendLabelSpace). The series take turns for the room: day by day, the one with the fewest labels so far
// goes first, so that on a dense chart every series keeps some of its values instead of the first one
// taking all the room.
class TrendLabelPlacement {
public:
    struct Candidate {
        qsizetype series = 0; // any key that tells the series apart
        qsizetype day = 0;
        QRectF box;
    };

    // The positions in `candidates` of the labels drawn, ascending.
    static QList<qsizetype> place(const QList<Candidate> &candidates);
};

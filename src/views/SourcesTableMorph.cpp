/*
 * Defines the animation hook and a clock in seconds that starts at its first reading.
 */
#include "views/SourcesTableMorph.h"

#include <QElapsedTimer>

// Empty until installed. Calling an empty std::function throws, so test it first.
std::function<void(double)> SourcesTableMorph::willAnimate;

double SourcesTableMorph::monotonicNow()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

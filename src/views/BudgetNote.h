#pragma once

#include "records/Payload.h"

#include <QString>

// What the budget tile shows under its value: the bar with its three figures, or its caption.
struct BudgetNote {
    enum Kind { Nothing, Bar, Caption };

    Kind kind = Nothing;
    double fill = 0; // of the bar, 0…1
    QString spent;   // "… spent"
    QString percent; // "…%"
    QString left;    // "… left"
    QString caption;

    static BudgetNote of(const Payload::Tile &tile, bool budgetProgress);

    bool operator==(const BudgetNote &) const = default;
};

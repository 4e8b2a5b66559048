#include "views/BudgetNote.h"

#include <algorithm>

BudgetNote BudgetNote::of(const Payload::Tile &tile, bool budgetProgress)
{
    BudgetNote note;
    // Only the budget tile has a note; other tiles never show their caption.
    if (tile.key != QLatin1String("budget")) return note;
    if (budgetProgress && tile.budget) {
        note.kind = Bar;
        // An overspent budget fills the bar; it never draws past its end.
        note.fill = std::clamp(tile.budget->percent / 100.0, 0.0, 1.0);
        note.spent = tile.budget->spent + QStringLiteral(" spent");
        note.percent = QString::number(tile.budget->percent) + QLatin1Char('%');
        note.left = tile.budget->left + QStringLiteral(" left");
    } else if (tile.caption) {
        note.kind = Caption;
        note.caption = *tile.caption;
    }
    return note;
}

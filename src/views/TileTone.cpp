/*
 * Rates a tile as good, bad or neither and turns the rating into a colour. The overload taking a
 * tile only looks up the tone of the table's total and passes it on with the tile's texts; the
 * other overload makes the decision.
 */
#include "views/TileTone.h"

#include "views/StatusColors.h"

namespace {

struct Thresholds {
    double bad;  // below this
    double good; // at or above this
};

std::optional<Thresholds> thresholds(const QString &key)
{
    // For this key 0.75 is bad, 0.9 has no tone and 1.0 is good.
    if (key == QLatin1String("paidFeRoas")) return Thresholds{0.8, 1.0};
    if (key == QLatin1String("funnel_fe_roas")) return Thresholds{1.0, 1.2};
    return std::nullopt;
}

} // namespace

TileTone::Tone TileTone::of(const Payload::Tile &tile, const std::optional<SourcesTablePayload> &table)
{
    std::optional<QString> totalsTone;
    if (table) {
        const auto cell = table->totals.cells.constFind(QStringLiteral("funnel_fe_roas"));
        // Without a table or this cell the tone stays empty and matches neither name below.
        if (cell != table->totals.cells.constEnd()) totalsTone = cell->tone;
    }
    return of(tile.key, tile.label, tile.value, totalsTone);
}

TileTone::Tone TileTone::of(const QString &key, const QString &label, const QString &value,
                            const std::optional<QString> &totalsTone)
{
    if (const auto limits = thresholds(key)) {
        bool ok = false;
        const double number = QString(value).remove(QLatin1Char('x')).toDouble(&ok);
        if (!ok) return None;
        if (number < limits->bad) return Bad;
        if (number >= limits->good) return Good;
        // A key with thresholds ends here and does not fall back to the total's tone.
        return None;
    }
    if (label.endsWith(QLatin1String("ROAS"))) {
        if (totalsTone == QLatin1String("success")) return Good;
        if (totalsTone == QLatin1String("destructive")) return Bad;
    }
    return None;
}

QColor TileTone::color(Tone tone)
{
    switch (tone) {
    case Good:
        return StatusColors::green;
    case Bad:
        return StatusColors::red;
    case None:
        break;
    }
    return {};
}

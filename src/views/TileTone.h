#pragma once

#include "records/Payload.h"
#include "records/SourcesTablePayload.h"

#include <QColor>
#include <QString>
#include <optional>

// Whether a tile's figure reads as good or bad, which tints the tile and its value.
class TileTone {
public:
    enum Tone { None, Good, Bad };

    // Fixed thresholds for two return keys; other ROAS tiles follow the table's blended FE ROAS total.
    static Tone of(const Payload::Tile &tile, const std::optional<SourcesTablePayload> &table);
    static Tone of(const QString &key, const QString &label, const QString &value,
                   const std::optional<QString> &totalsTone);

    // Invalid for no tone.
    static QColor color(Tone tone);
};

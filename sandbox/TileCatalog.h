#pragma once

#include "Metrics.h"
#include "NumberFormat.h"

#include <QString>
#include <optional>

// The metric tiles the dashboard can show: label, kind and how each is computed from summed figures.
class TileCatalog {
public:
    enum class Better { Up, Down, Neither };

    struct Entry {
        QString label;
        NumberFormat::Kind kind;
        Better better;
    };

    static std::optional<Entry> entry(const QString &key);
    static std::optional<double> value(const QString &key, const Metrics &m, double activeCampaigns,
                                       bool frontEnd, bool backEnd);
};

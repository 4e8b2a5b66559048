#pragma once

#include "Metrics.h"

#include <QJsonObject>
#include <QStringList>
#include <optional>

// Column values derived from summed metrics, by the same rules the client applies when it re-adds a subset
// of accounts, so that both sides show the same cell for the same accounts.
class FunnelMath {
public:
    struct Availability {
        bool frontEnd = true;
        bool backEnd = true;
    };

    static std::optional<double> value(const QString &key, const Metrics &m, Availability funnel);
    // Cells for the given column keys plus "spend"; ROAS cells carry their value and a tone against the
    // break-even baselines.
    static QJsonObject cells(const QStringList &keys, const Metrics &m, Availability funnel,
                             const std::optional<QString> &currency, const QJsonObject &baselines);
};

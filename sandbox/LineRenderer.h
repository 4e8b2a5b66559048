#pragma once

#include "Metrics.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Renders status-line templates such as "{spend} ({cac}/{sales}) {roas.2}x" from the service's figures.
// Tokens it does not understand stay in the line as written, as the client does.
class LineRenderer {
public:
    // Figures of the scope for a period key; an empty key means the payload's own period.
    using MetricsFor = std::function<std::optional<Metrics>(const QString &periodKey)>;

    LineRenderer(MetricsFor metricsFor, std::optional<QString> currency, bool compact);

    QString render(const QString &lineTemplate) const;
    static bool knownPeriod(const QString &key);

private:
    MetricsFor m_metricsFor;
    std::optional<QString> m_currency;
    bool m_compact;
};

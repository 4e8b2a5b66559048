/*
 * Holds the popup table's fixed sizes and picks a column's width from its key.
 */
#include "views/SourcesTableMetrics.h"

const SourcesTableMetrics &SourcesTableMetrics::mac()
{
    // Filled by position, in the header's field order.
    static const SourcesTableMetrics metrics{22, 16, 16, 172, 64, 11, 10, 9, 9, 13, 0, false, &columnWidth};
    return metrics;
}

double SourcesTableMetrics::columnWidth(const QString &key)
{
    // The first match wins: a key ending in "_revenue" gets 76, one that matches nothing 54.
    if (key.endsWith(QLatin1String("_revenue"))) return 76;
    if (key == QLatin1String("ascension")) return 66;
    if (key.endsWith(QLatin1String("_roas"))) return 44;
    if (key.endsWith(QLatin1String("_sales"))) return 44;
    return 54;
}

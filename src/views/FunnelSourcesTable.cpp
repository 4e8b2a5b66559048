#include "views/FunnelSourcesTable.h"

#include <QStringList>

QSet<QString> FunnelSourcesTable::parse(const QString &raw)
{
    const QStringList pieces = raw.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return {pieces.cbegin(), pieces.cend()};
}

QString FunnelSourcesTable::format(const QSet<QString> &collapsed)
{
    QStringList keys(collapsed.cbegin(), collapsed.cend());
    keys.sort();
    return keys.join(QLatin1Char(','));
}

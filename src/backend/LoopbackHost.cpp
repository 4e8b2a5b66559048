#include "backend/LoopbackHost.h"

#include <QHostAddress>

bool LoopbackHost::isLiteral(const QString &host)
{
    // QHostAddress reads only numeric forms, so any name comes out null.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

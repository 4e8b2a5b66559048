#pragma once

#include "records/AdAccount.h"

#include <QList>
#include <QString>

// The ad accounts of one platform, in list order.
struct PlatformGroup {
    QString id;
    QString label;
    QList<AdAccount> accounts;

    bool operator==(const PlatformGroup &) const = default;
};

#pragma once

#include "AccountInfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

// One workspace of the dataset with its accounts and the fixed parts of its dashboard set-up.
struct Organisation {
    QString id;
    QString name;
    QString role;
    std::optional<QString> logoUrl;
    QString currency;
    bool frontEndAvailable = true;
    bool backEndAvailable = true;
    bool compact = true; // status lines and tiles shorten large numbers ("$2.4k")
    QString ownLines;    // the service's own status lines, one template per line
    QString stageMarks;
    QJsonObject roasBaselines;
    QJsonArray templates;
    QString mobileDefault;
    QStringList webCards; // tiles of the web dashboard, used when the client names none
    std::vector<AccountInfo> accounts;

    const AccountInfo *account(const QString &accountId) const
    {
        for (const auto &candidate : accounts)
            if (candidate.id == accountId) return &candidate;
        return nullptr;
    }
};

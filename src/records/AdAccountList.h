#pragma once

#include "records/AdAccount.h"

#include <QList>
#include <QMap>
#include <optional>

// Answer of "widget.accounts".
struct AdAccountList {
    QList<AdAccount> accounts;
    std::optional<QMap<QString, double>> roasBaselines; // account id → baseline return on ad spend
    std::optional<QString> stageMarks;

    static AdAccountList fromJson(const QJsonValue &value, const QString &path = {});
    static AdAccountList fromJson(const QByteArray &json);
    QJsonObject toJson() const;

    bool operator==(const AdAccountList &) const = default;
};

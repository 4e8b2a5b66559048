#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// Answer of "dashboard.budgetProgress", when read and when set.
struct BudgetProgressSetting {
    bool enabled = false;

    static BudgetProgressSetting fromJson(const QJsonValue &value, const QString &path = {});
    static BudgetProgressSetting fromJson(const QByteArray &json);

    bool operator==(const BudgetProgressSetting &) const = default;
};

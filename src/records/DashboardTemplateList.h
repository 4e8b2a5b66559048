#pragma once

#include "records/DashboardTemplate.h"

// Answer of "dashboard.templates".
struct DashboardTemplateList {
    QList<DashboardTemplate> templates;
    std::optional<QString> mobileDefault; // template id adopted when the user never chose one

    static DashboardTemplateList fromJson(const QJsonValue &value, const QString &path = {});
    static DashboardTemplateList fromJson(const QByteArray &json);
    QJsonObject toJson() const;

    bool operator==(const DashboardTemplateList &) const = default;
};

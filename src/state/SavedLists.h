#pragma once

#include "records/AdAccountList.h"
#include "records/DashboardTemplateList.h"

#include <QByteArray>
#include <optional>

// One organisation's ad accounts and templates as saved between launches.
struct SavedLists {
    std::optional<AdAccountList> accounts;
    std::optional<DashboardTemplateList> templates;

    bool operator==(const SavedLists &) const = default;

    QByteArray toJson() const;
    // Anything that does not decode reads as nothing saved.
    static std::optional<SavedLists> fromJson(const QByteArray &json);
};

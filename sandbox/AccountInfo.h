#pragma once

#include "CampaignInfo.h"

#include <QString>
#include <cstdint>
#include <vector>

// One ad account and the parameters its daily figures are generated from.
struct AccountInfo {
    QString id;
    QString name;
    QString platform;
    QString platformLabel;
    std::uint64_t salt = 0;
    qint64 startDay = 0; // first day (days since 1970) with any figures
    double baseSpend = 0;
    double cpm = 0;
    double ctr = 0;
    double leadRate = 0;
    double saleRate = 0;
    double aov = 0;
    double beRate = 0;
    double beAov = 0;
    double dailyBudget = 0;
    bool hasAddToCarts = false;
    bool hasDms = false;
    std::vector<CampaignInfo> campaigns;

    int activeCampaigns() const
    {
        int count = 0;
        for (const auto &campaign : campaigns)
            count += campaign.active ? 1 : 0;
        return count;
    }
};

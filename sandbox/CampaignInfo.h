#pragma once

#include <QString>

// One campaign of an ad account; it carries a fixed share of the account's daily figures.
struct CampaignInfo {
    QString id;
    QString name;
    bool active = true;
    double weight = 0;
};

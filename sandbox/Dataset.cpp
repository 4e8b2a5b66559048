/*
 * Generates the organisations, their accounts and their daily figures from a seed. The constructor
 * takes its draws from one random stream in a fixed order, so the same arguments give the same
 * accounts. Daily figures are not stored: dayMetrics() rebuilds a day from the seed, the account's
 * salt and the day number, whatever was asked before, and metrics() adds such days up to the
 * present moment. Adding, removing or moving a draw shifts the values drawn after it in that
 * stream.
 */
#include "Dataset.h"

#include "Rng.h"

#include <QJsonArray>
#include <cmath>
#include <numbers>

namespace {

struct Platform {
    const char *key;
    const char *label;
    const char *prefix;
    // The cost per thousand impressions and the click rate, as a fraction, are drawn once per
    // account between these bounds.
    double cpmLo, cpmHi, ctrLo, ctrHi;
    bool addToCarts, dms;
    const char *names[4];
};

// The constructor walks this table with i % 3, so its length and that divisor must agree. The keys
// are also what simpleSources() groups accounts by.
const Platform platforms[] = {
    {"facebook",
     "Meta",
     "act_",
     8,
     18,
     0.009,
     0.02,
     true,
     true,
     {"Prospecting", "Retargeting", "Lookalikes", "Advantage+ Shopping"}},
    {"google_ads",
     "Google Ads",
     "gads_",
     20,
     45,
     0.03,
     0.06,
     false,
     false,
     {"Brand Search", "Performance Max", "Generic Search", "YouTube"}},
    {"tiktok",
     "TikTok",
     "tt_",
     5,
     10,
     0.006,
     0.014,
     true,
     false,
     {"Spark Ads", "Creators", "Catalog", "Lead Forms"}},
};

// makeAccount() picks an index from 0 to 7, so the range of that draw must follow the length of
// this list. Two campaigns of an account can share a name; their ids tell them apart.
const char *campaignNames[] = {"Evergreen",   "Spring Launch",   "Webinar Funnel", "Black Friday",
                               "Lead Magnet", "Brand Awareness", "Retarget 30d",   "Testing"};

double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// A count whose expected value is `value`, so small accounts still get their occasional sale.
double count(Rng &rng, double value)
{
    // For 2.3 the result is 3 when the draw is at least 0.7 and 2 below that, so the average stays
    // 2.3.
    return std::floor(value + rng.uniform(0, 1));
}

AccountInfo makeAccount(Rng &rng, const Platform &platform, int index, qint64 anchorDay, bool young)
{
    AccountInfo account;
    account.platform = platform.key;
    account.platformLabel = platform.label;
    account.id = QString("%1%2").arg(platform.prefix).arg(rng.between(100000000, 999999999));
    QString base = QString("%1 · %2").arg(platform.label, platform.names[index % 4]);
    // The index counts accounts within one platform. The first four take the plain names; index 4
    // returns to the first name with " 2" added, and index 8 with " 3".
    account.name = index < 4 ? base : QString("%1 %2").arg(base).arg(index / 4 + 1);
    // The salt gives each account its own series of days in dayMetrics().
    account.salt = rng.next();
    // A young account has only 45 days of history before the anchor day, so longer periods reach
    // back into days without figures.
    account.startDay = young ? anchorDay - 45 : anchorDay - 900;
    account.baseSpend = std::round(rng.uniform(60, 900));
    account.cpm = rng.uniform(platform.cpmLo, platform.cpmHi);
    account.ctr = rng.uniform(platform.ctrLo, platform.ctrHi);
    account.leadRate = rng.uniform(0.05, 0.14);
    account.saleRate = rng.uniform(0.08, 0.2);
    account.aov = std::round(rng.uniform(60, 320));
    account.beRate = rng.uniform(0.15, 0.45);
    account.beAov = std::round(rng.uniform(400, 2400));
    account.dailyBudget = std::round(account.baseSpend * rng.uniform(1.05, 1.3));
    account.hasAddToCarts = platform.addToCarts;
    account.hasDms = platform.dms;
    int campaigns = rng.between(2, 4);
    double total = 0;
    for (int i = 0; i < campaigns; ++i) {
        CampaignInfo campaign;
        // The part after the first underscore is reused: "act_123456789" gives "cmp_123456789_1"
        // for its first campaign.
        campaign.id = QString("cmp_%1_%2").arg(account.id.section('_', 1)).arg(i + 1);
        campaign.name = QString("%1 – %2").arg(platform.names[index % 4], campaignNames[rng.between(0, 7)]);
        // The last campaign of some accounts is paused and no longer spends.
        campaign.active = !(i == campaigns - 1 && rng.uniform(0, 1) < 0.4);
        // A paused campaign takes no draw here and gets weight 0, so campaignRows() assigns it no
        // spend.
        campaign.weight = campaign.active ? rng.uniform(0.5, 2.0) : 0;
        total += campaign.weight;
        account.campaigns.push_back(campaign);
    }
    // Weights become shares that add up to 1: 1.5, 0.5 and 0 turn into 0.75, 0.25 and 0. There are
    // at least two campaigns and only the last can be paused, so the total is above zero.
    for (auto &campaign : account.campaigns)
        campaign.weight /= total;
    return account;
}

QJsonArray rows(std::initializer_list<std::initializer_list<const char *>> keys)
{
    QJsonArray result;
    for (const auto &row : keys) {
        QJsonArray line;
        for (const char *key : row)
            line.append(QString(key));
        result.append(line);
    }
    return result;
}

// The organisation's own templates carry its id as a prefix, which keeps them distinct between
// organisations, while the built-in ones have the same ids everywhere. The "_overview" suffix must
// stay in step with mobileDefault, which the constructor builds from it.
QJsonArray templatesFor(const QString &orgId)
{
    QJsonArray templates;
    templates.append(QJsonObject{
        {"id", orgId + "_overview"},
        {"name", "Overview"},
        {"rows", rows({{"spend", "revenue", "roas"}, {"sales", "funnel_fe_cac", "activeCampaigns"}})},
    });
    templates.append(QJsonObject{
        {"id", orgId + "_leads"},
        {"name", "Lead generation"},
        {"rows", rows({{"spend", "leads", "cpl"}, {"appts", "cpa", "shows"}})},
        {"hiddenSections", QJsonArray{"chart"}},
    });
    templates.append(QJsonObject{
        {"id", orgId + "_empty"},
        {"name", "Blank"},
        {"rows", QJsonArray{}},
    });
    templates.append(QJsonObject{
        {"id", "builtin_sales"},
        {"name", "Sales"},
        {"builtIn", true},
        {"line", "{spend} ({cac}/{sales}) {roas.2}x"},
        {"rows", rows({{"spend", "revenue", "roas"}, {"sales", "funnel_fe_cac"}})},
    });
    templates.append(QJsonObject{
        {"id", "builtin_funnel"},
        {"name", "Full funnel"},
        {"builtIn", true},
        {"rows", rows({{"spend", "funnel_fe_revenue", "funnel_fe_roas"},
                       {"funnel_blended_revenue", "funnel_blended_roas", "funnel_blended_cac"}})},
        {"layout", QJsonArray{QJsonObject{{"columns", 1}, {"items", QJsonArray{"tiles"}}},
                              QJsonObject{{"columns", 2}, {"items", QJsonArray{"sources", "campaigns"}}}}},
    });
    templates.append(QJsonObject{
        {"id", "builtin_trend"},
        {"name", "Trend"},
        {"builtIn", true},
        {"rows", rows({{"spend", "roas"}})},
        {"layout", QJsonArray{QJsonObject{{"columns", 1}, {"items", QJsonArray{"tiles", "chart"}}}}},
    });
    return templates;
}

} // namespace

Dataset::Dataset(std::uint64_t seed, qint64 anchorDay, int firstAccounts) : m_seed(seed)
{
    // This stream serves construction only; dayMetrics() seeds a separate one for each day.
    Rng rng(Rng::mix(seed, 0x5eed));

    Organisation first;
    first.id = "org_northquay";
    first.name = "Northquay Outfitters";
    first.role = "owner";
    first.logoUrl = "/static/workspaces/org_northquay.svg";
    first.currency = "USD";
    first.ownLines =
        "{spend} ({cac}/{sales}) {roas.2}x\n{spend} → {leads} @ {cpl.0}\n{revenue} rev · {profit} profit";
    first.stageMarks = "bars";
    first.roasBaselines = {{"funnel_fe_roas", 1.2}, {"funnel_be_roas", 1.0}, {"funnel_blended_roas", 2.0}};
    first.webCards = {"spend", "revenue", "roas", "sales", "funnel_fe_cac", "activeCampaigns"};

    Organisation second;
    second.id = "org_harbor";
    second.name = "Harbor & Pine Dental";
    second.role = "admin";
    second.currency = "EUR";
    // With no back end, dayMetrics() skips the back-end sales and revenue for these accounts.
    second.backEndAvailable = false;
    second.compact = false;
    second.ownLines = "{spend} → {leads} @ {cpl.0}\n{spend} ({cpa}/{appts})";
    second.stageMarks = "letters";
    second.roasBaselines = {{"funnel_fe_roas", 1.5}};
    second.webCards = {"spend", "leads", "cpl", "appts", "cpa", "shows"};

    for (Organisation *org : {&first, &second}) {
        // The count is drawn even when firstAccounts replaces it, so the first organisation's
        // accounts start from the same point in the stream. The second organisation's accounts do
        // change, since they are drawn after however many the first one took.
        int count = rng.between(4, 8);
        if (org == &first && firstAccounts > 0) count = firstAccounts;
        for (int i = 0; i < count; ++i) {
            // Platforms take turns: i = 7 gives 7 % 3 = 1, Google Ads, with index 7 / 3 = 2,
            // "Generic Search". The last account of each organisation is the young one.
            const Platform &platform = platforms[i % 3];
            org->accounts.push_back(makeAccount(rng, platform, i / 3, anchorDay, i == count - 1));
        }
        org->templates = templatesFor(org->id);
        org->mobileDefault = org->id + "_overview";
    }
    // Stores copies, so both organisations have to be complete by this line.
    m_organisations = {first, second};
}

// Returns null for an unknown id. The pointer leads into this dataset's own list and is lost when
// the dataset is replaced, as the "accounts" control call does.
const Organisation *Dataset::organisation(const QString &id) const
{
    for (const auto &org : m_organisations)
        if (org.id == id) return &org;
    return nullptr;
}

Metrics Dataset::dayMetrics(const Organisation &org, const AccountInfo &account, qint64 day) const
{
    Metrics m;
    // Tracked figures start at 0 rather than absent, so a day before the account began still reads
    // as tracked with nothing counted.
    if (account.hasAddToCarts) m.addToCarts = 0;
    if (account.hasDms) m.dms = 0;
    if (day < account.startDay) return m;
    Rng rng(Rng::mix(m_seed, account.salt, std::uint64_t(day)));
    // Adding 7 keeps the result in range for days before 1970: day -1 gives (-1 + 7 + 3) % 7 = 2,
    // a Wednesday.
    int weekday = int(((day % 7) + 7 + 3) % 7); // 0 is Monday; 1970-01-01 was a Thursday
    double weekly = weekday >= 5 ? 0.8 : 1.0;
    // A 90-day wave moves spend between 0.85 and 1.15 times its base. The salt shifts the phase so
    // accounts do not all peak together.
    double season =
        1.0 + 0.15 * std::sin(2 * std::numbers::pi * double(day) / 90.0 + double(account.salt % 360));
    // Each figure is derived from an earlier one, which keeps the funnel coherent. Before the
    // random factors, a spend of 100 at a cpm of 10 gives 10000 impressions, and a click rate of
    // 0.02 turns those into 200 clicks.
    m.spend = cents(account.baseSpend * weekly * season * rng.uniform(0.75, 1.25));
    m.impressions = count(rng, m.spend / account.cpm * 1000.0 * rng.uniform(0.9, 1.1));
    m.clicks = count(rng, m.impressions * account.ctr * rng.uniform(0.85, 1.15));
    m.linkClicks = count(rng, m.clicks * rng.uniform(0.6, 0.8));
    m.landingPageViews = count(rng, m.linkClicks * rng.uniform(0.7, 0.9));
    m.leads = count(rng, m.landingPageViews * account.leadRate * rng.uniform(0.7, 1.3));
    m.appointments = count(rng, m.leads * rng.uniform(0.2, 0.4));
    m.shows = count(rng, m.appointments * rng.uniform(0.6, 0.85));
    m.feSales = count(rng, m.leads * account.saleRate * rng.uniform(0.6, 1.4));
    m.feRevenue = cents(m.feSales * account.aov * rng.uniform(0.85, 1.15));
    if (org.backEndAvailable) {
        m.beSales = count(rng, m.feSales * account.beRate);
        m.beRevenue = cents(m.beSales * account.beAov * rng.uniform(0.8, 1.2));
    }
    m.feAscended = std::min(m.feSales, count(rng, m.feSales * 0.35));
    m.customers = m.feSales + count(rng, m.beSales * 0.2);
    if (account.hasAddToCarts) m.addToCarts = count(rng, m.landingPageViews * 0.12);
    if (account.hasDms) m.dms = count(rng, m.clicks * 0.01);
    return m;
}

Metrics Dataset::metrics(const Organisation &org, const AccountInfo &account, qint64 from, qint64 to,
                         qint64 nowMs) const
{
    Metrics sum;
    // Division rounds toward zero, so times before 1970 need the shifted form to round down: -1 ms
    // must land on day -1, not day 0.
    qint64 today = nowMs >= 0 ? nowMs / dayMs : (nowMs - dayMs + 1) / dayMs;
    // Both ends count. Days before the account's start or after today are left out, and a range
    // that ends before it begins adds nothing.
    for (qint64 day = std::max(from, account.startDay); day <= std::min(to, today); ++day) {
        Metrics m = dayMetrics(org, account, day);
        // Today counts by the share of the UTC day that has passed: at 06:00 that is 21600000 /
        // 86400000, a quarter of its full figures.
        if (day == today) m = m.scaled(double(nowMs - today * dayMs) / double(dayMs));
        sum += m;
    }
    // Platforms that do not track a figure keep it absent rather than zero.
    sum.addToCarts = account.hasAddToCarts ? std::optional(sum.addToCarts.value_or(0)) : std::nullopt;
    sum.dms = account.hasDms ? std::optional(sum.dms.value_or(0)) : std::nullopt;
    return sum;
}

/*
 * Makes up alerts from the clock and serves them in batches behind a cursor. Time is cut into
 * slots of slotMs, and the slot number with the seed decides whether a slot holds an alert and
 * what it says, so repeated polls rebuild the same ones without storing them. A poll merges these
 * with the injected alerts, drops what the user has muted, sorts by time and moves the cursor on.
 * Polling and injecting share the highest cursor handed out, which places an injected alert after
 * it. Preferences are stored per user only once changed; until then defaults are computed.
 */
#include "AlertFeed.h"

#include "NumberFormat.h"
#include "Rng.h"

#include <algorithm>

namespace {

struct Topic {
    const char *key;
    const char *label;
    const char *description;
};

// The order and number of rows matter: generated() picks a row by a random number modulo the table
// size, so a change here alters the alerts of slots already served.
const Topic topics[] = {
    {"new_sale", "New sales", "A sale attributed to one of your ad accounts."},
    {"spend_pacing", "Spend pacing", "An ad account spends noticeably faster than its daily budget."},
    {"roas_drop", "ROAS drops", "Return on ad spend falls well below the account's usual level."},
    {"sync_issue", "Sync problems", "An ad account or integration stopped syncing."},
};

// Each pair is the key used in the preferences, then the label shown.
const char *channels[][2] = {{"desktop", "Desktop"}, {"email", "Email"}, {"mobile", "Mobile push"}};

constexpr int batchLimit = 50;
constexpr qint64 lookBackMs = 24 * 3600 * 1000;

} // namespace

// The dataset is held by reference, so it must outlive the feed.
AlertFeed::AlertFeed(const Dataset &dataset, std::uint64_t seed) : m_dataset(dataset), m_seed(seed) {}

// Covers times after `from` up to and including `to`, so consecutive polls neither repeat nor skip
// an alert. The dataset must hold at least one organisation, since its count is used as a divisor.
std::vector<QJsonObject> AlertFeed::generated(qint64 from, qint64 to) const
{
    std::vector<QJsonObject> alerts;
    const auto &orgs = m_dataset.organisations();
    // Whole slots are visited, including those only partly in range. With slots of 1,200,000 ms, a
    // range from 1,500,000 to 3,000,000 visits slots 1 and 2.
    for (qint64 slot = from / slotMs; slot <= to / slotMs; ++slot) {
        // A fresh generator per slot makes the result independent of where the range starts. The
        // order of the draws below is part of the result: an extra draw would change everything
        // after it.
        Rng rng(Rng::mix(m_seed, 0xa1e7, std::uint64_t(slot)));
        if (rng.uniform(0, 1) < 0.5) continue;
        qint64 at = slot * slotMs + qint64(rng.uniform(0, double(slotMs)));
        // Drops alerts of the partial slots at either end. With `from` at 1,500,000, an alert of
        // slot 1 at 1,400,000 belongs to an earlier poll.
        if (at <= from || at > to) continue;
        const Organisation &org = orgs[rng.next() % orgs.size()];
        if (org.accounts.empty()) continue;
        const AccountInfo &account = org.accounts[rng.next() % org.accounts.size()];
        const Topic &topic = topics[rng.next() % std::size(topics)];
        // Built from the slot number, so an alert keeps its id in every poll and for every user.
        QString id = QString("alr_%1").arg(slot);
        QString title, body, severity = "info";
        QString topicKey = topic.key;
        if (topicKey == "new_sale") {
            double amount = std::round(account.aov * rng.uniform(0.8, 1.2));
            title = "New sale: " + NumberFormat::number(amount, org.currency, 0, 0);
            body = "Attributed to " + account.name + ".";
        } else if (topicKey == "spend_pacing") {
            severity = "warning";
            title = "Spend pacing ahead";
            body = account.name + " has spent " + QString::number(rng.between(130, 190)) +
                   "% of its usual amount by this time of day.";
        } else if (topicKey == "roas_drop") {
            severity = "warning";
            title = "ROAS dropped";
            body = account.name + " is at " +
                   NumberFormat::number(rng.uniform(0.4, 0.9), std::nullopt, 2, 2) +
                   "x over the last 3 hours.";
        } else {
            // Handles every key without a branch above, so a new topic needs its own branch or it
            // gets this text.
            severity = "critical";
            title = "Sync problem";
            body = account.name + " has not synced for 2 hours.";
        }
        alerts.push_back(QJsonObject{
            {"id", id},
            {"workspaceId", org.id},
            {"workspaceName", org.name},
            {"topic", topicKey},
            {"severity", severity},
            {"title", title},
            {"body", body},
            {"href", "/dashboard?workspace=" + org.id + "&alert=" + id},
            {"createdAt", at},
        });
    }
    return alerts;
}

QJsonObject AlertFeed::batch(const QString &userId, qint64 after, qint64 nowMs)
{
    // A first poll with `after` at 0 goes back one day, 72 slots, instead of walking every slot
    // since 1970. Injected alerts are not bound by this limit.
    std::vector<QJsonObject> alerts = generated(std::max(after, nowMs - lookBackMs), nowMs);
    for (const QJsonObject &alert : m_injected)
        if (alert.value("createdAt").toInteger() > after) alerts.push_back(alert);
    // Filtering comes before the size limit, so muted alerts take no places in the batch.
    std::erase_if(alerts, [&](const QJsonObject &a) { return !wanted(userId, a.value("topic").toString()); });
    std::stable_sort(alerts.begin(), alerts.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("createdAt").toInteger() < b.value("createdAt").toInteger();
    });
    // Never moves back behind `after`, even if the clock reads earlier than the client's cursor.
    qint64 cursor = std::max(after, nowMs);
    if (alerts.size() > batchLimit) {
        alerts.resize(batchLimit);
        // A full batch stops the cursor at its last alert instead of at the current time, which
        // leaves the later ones for the next poll.
        cursor = alerts.back().value("createdAt").toInteger();
    } else {
        // An injected alert can lie ahead of the clock. If the clock stands at 1000 and the alert
        // at 1001, the cursor must become 1001 or the next poll would deliver it again.
        for (const QJsonObject &alert : alerts)
            cursor = std::max(cursor, alert.value("createdAt").toInteger());
    }
    // Kept across all users, because an injected alert has to be new to whoever polls next.
    m_lastCursor = std::max(m_lastCursor, cursor);
    QJsonArray list;
    for (const QJsonObject &alert : alerts)
        list.append(alert);
    return QJsonObject{{"notifications", list}, {"cursor", cursor}, {"now", nowMs}};
}

QJsonObject AlertFeed::inject(const QJsonObject &fields, qint64 nowMs)
{
    const Organisation &org = m_dataset.organisations().front();
    // Strictly after every cursor handed out so far, so the next poll sees it even on a frozen clock.
    qint64 at = std::max(nowMs, m_lastCursor + 1);
    QJsonObject alert{
        {"id", QString("alr_test_%1").arg(++m_injectedCount)},
        {"workspaceId", org.id},
        {"workspaceName", org.name},
        {"topic", "new_sale"},
        {"severity", "info"},
        {"title", "Test alert"},
        {"body", "Sent from the sandbox control API."},
        {"href", "/dashboard"},
    };
    // The caller's fields replace the defaults above, id and topic included. A topic outside the
    // table is by default not wanted by anyone, so batch() leaves it out.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        alert.insert(it.key(), it.value());
    // Set after the caller's fields, so that they cannot override the time the cursor relies on.
    alert.insert("createdAt", at);
    m_injected.push_back(alert);
    return alert;
}

QJsonObject AlertFeed::preferences(const QString &userId) const
{
    QJsonArray topicList, channelList;
    for (const auto &topic : topics)
        topicList.append(
            QJsonObject{{"key", topic.key}, {"label", topic.label}, {"description", topic.description}});
    for (const auto &channel : channels)
        channelList.append(QJsonObject{{"key", channel[0]}, {"label", channel[1]}});
    QJsonObject values = m_preferences.value(userId);
    // Asks whether the user has an entry at all. The defaults filled in here are returned but not
    // saved.
    if (!m_preferences.contains(userId)) {
        // Everything on except e-mail for single sales, which would flood an inbox.
        for (const auto &topic : topics) {
            QJsonObject row;
            for (const auto &channel : channels)
                row.insert(channel[0], !(QString(topic.key) == "new_sale" && QString(channel[0]) == "email"));
            values.insert(topic.key, row);
        }
    }
    return QJsonObject{{"topics", topicList}, {"channels", channelList}, {"values", values}};
}

bool AlertFeed::knownTopic(const QString &topic) const
{
    return std::any_of(std::begin(topics), std::end(topics), [&](const Topic &t) { return topic == t.key; });
}

bool AlertFeed::knownChannel(const QString &channel) const
{
    return std::any_of(std::begin(channels), std::end(channels),
                       [&](const auto &c) { return channel == c[0]; });
}

void AlertFeed::setPreference(const QString &userId, const QString &topic, const QString &channel,
                              bool enabled)
{
    // Starts from the full set, defaults included. Storing just the changed switch would make
    // every other topic read as off, since a stored entry replaces the defaults. Names are not
    // checked here; knownTopic() and knownChannel() do that.
    QJsonObject values = preferences(userId).value("values").toObject();
    QJsonObject row = values.value(topic).toObject();
    row.insert(channel, enabled);
    values.insert(topic, row);
    m_preferences.insert(userId, values);
}

bool AlertFeed::wanted(const QString &userId, const QString &topic) const
{
    // Only the desktop switch decides what batch() delivers; a missing topic or channel counts as
    // off.
    return preferences(userId).value("values").toObject().value(topic).toObject().value("desktop").toBool(
        false);
}

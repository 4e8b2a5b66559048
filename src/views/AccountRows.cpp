/*
 * Turns the platform groups and the current picks into flat row lists, one for the popover and one
 * for the settings. Both start with a row for everything, checked while nothing is picked, and
 * then follow the groups in the order given. Nothing is stored between calls, so the rows have to
 * be built again after a pick changes.
 */
#include "views/AccountRows.h"

#include <QHash>

const QHash<QString, QString> &AccountRows::logos()
{
    // Built once, on the first call, so the returned reference stays valid afterwards. The keys
    // are compared with group ids; a group without an entry gets a header with no logo.
    static const QHash<QString, QString> paths = {
        {QStringLiteral("facebook"), QStringLiteral("/integrations/logos/facebook.svg")},
        {QStringLiteral("google_ads"), QStringLiteral("/integrations/logos/google-ads.svg")},
        {QStringLiteral("tiktok"), QStringLiteral("/integrations/logos/tiktok.svg")},
    };
    return paths;
}

QList<AccountRows::Row> AccountRows::list(const QList<PlatformGroup> &groups,
                                          const QSet<QString> &selectedAccounts,
                                          const QSet<QString> &selectedPlatforms, const QString &accountIds,
                                          const LogoResolver &logoURL)
{
    // An empty accountIds splits into one empty entry, which matches no account with a non-empty
    // id.
    const QStringList split = accountIds.split(QLatin1Char(','));
    const QSet<QString> persisted(split.cbegin(), split.cend());

    QList<Row> rows;
    rows.append({Row::All,
                 {},
                 QStringLiteral("All accounts"),
                 selectedAccounts.isEmpty() && selectedPlatforms.isEmpty(),
                 false,
                 true,
                 {}});
    for (const PlatformGroup &group : groups) {
        Row header{Row::Header, group.id, group.label, false, false, false, {}};
        const auto path = logos().constFind(group.id);
        // The resolver may be unset, and calling an empty std::function throws. One that returns
        // nothing leaves the logo empty.
        if (path != logos().constEnd() && logoURL) {
            if (const auto url = logoURL(*path)) header.logo = *url;
        }
        rows.append(header);

        const bool platformOn = selectedPlatforms.contains(group.id);
        rows.append(
            {Row::Platform, group.id, QStringLiteral("All of ") + group.label, platformOn, false, true, {}});

        // Decided once per group, before its rows. With the platform on and neither a nor b
        // picked, both are checked and dimmed. Once a is picked, a is checked and undimmed, while
        // b is unchecked and still dimmed.
        const bool noneOwnPicked = std::none_of(group.accounts.cbegin(), group.accounts.cend(),
                                                [&](const AdAccount &a) { return persisted.contains(a.id); });
        for (const AdAccount &account : group.accounts) {
            const bool picked = selectedAccounts.contains(account.id);
            rows.append({Row::Account,
                         account.id,
                         account.name,
                         picked || (platformOn && noneOwnPicked),
                         platformOn && !picked,
                         false,
                         {}});
        }
    }
    return rows;
}

QList<AccountRows::Row> AccountRows::picker(const QList<PlatformGroup> &groups,
                                            const QSet<QString> &selectedAccounts,
                                            const QSet<QString> &selectedPlatforms)
{
    QList<Row> rows;
    rows.append({Row::All,
                 {},
                 QStringLiteral("All platforms and accounts"),
                 selectedAccounts.isEmpty() && selectedPlatforms.isEmpty(),
                 false,
                 false,
                 {}});
    // A selected platform does not tick its accounts here: with the platform on and none of its
    // accounts picked, only the platform row is checked, where list() would check them all.
    for (const PlatformGroup &group : groups) {
        rows.append(
            {Row::Platform, group.id, group.label, selectedPlatforms.contains(group.id), false, true, {}});
        for (const AdAccount &account : group.accounts)
            rows.append({Row::Account,
                         account.id,
                         account.name,
                         selectedAccounts.contains(account.id),
                         false,
                         false,
                         {}});
    }
    return rows;
}

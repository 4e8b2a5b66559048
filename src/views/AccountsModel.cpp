/*
 * Offers the account rows, label and dot to the view and passes its toggles on to the Store. It
 * keeps no copy of the picks: the getters read the Store on each call, and a toggle comes back as
 * changed() through the Store's own signals.
 */
#include "views/AccountsModel.h"

#include "state/Store.h"
#include "views/AccountRows.h"
#include "views/AppState.h"

AccountsModel::AccountsModel(QObject *parent) : AccountsModel(AppState::shared().store(), parent) {}

// The Store is held by reference and must outlive this model.
AccountsModel::AccountsModel(Store &store, QObject *parent) : QObject(parent), m_store(store)
{
    // A server change counts too, because the rows carry logo URLs resolved from paths on the
    // service.
    for (auto signal : {&Store::accountsChanged, &Store::accountIdsChanged, &Store::platformIdsChanged,
                        &Store::serverURLChanged})
        connect(&store, signal, this, &AccountsModel::changed);
}

void AccountsModel::setPicker(bool picker)
{
    if (m_picker == picker) return;
    m_picker = picker;
    emit changed();
}

QVariantList AccountsModel::rows() const
{
    const auto resolve = [this](const QString &path) { return m_store.logoURL(path); };
    const QList<AccountRows::Row> rows =
        m_picker ? AccountRows::picker(m_store.platformGroups(), m_store.selectedAccounts(),
                                       m_store.selectedPlatforms())
                 : AccountRows::list(m_store.platformGroups(), m_store.selectedAccounts(),
                                     m_store.selectedPlatforms(), m_store.accountIds(), resolve);
    QVariantList list;
    for (const AccountRows::Row &row : rows) {
        // The kind goes out as its number, from All = 0 to Account = 3, so reordering Row::Kind
        // changes what the view receives.
        list.append(QVariantMap{{QStringLiteral("kind"), int(row.kind)},
                                {QStringLiteral("id"), row.id},
                                {QStringLiteral("label"), row.label},
                                {QStringLiteral("checked"), row.checked},
                                {QStringLiteral("dimmed"), row.dimmed},
                                {QStringLiteral("medium"), row.medium},
                                {QStringLiteral("logo"), row.logo}});
    }
    return list;
}

bool AccountsModel::dot() const
{
    return AccountRows::dot(m_store.selectedAccounts(), m_store.selectedPlatforms());
}

QString AccountsModel::label() const
{
    return m_store.accountsLabel();
}

QString AccountsModel::accessibleName() const
{
    return AccountRows::accessibleName(label());
}

void AccountsModel::toggleAccount(const QString &accountId)
{
    // The "All" row has an empty id, which becomes no id and clears both sets. The returned task
    // is not awaited; the picks are already written when it first suspends.
    m_store.toggleAccount(accountId.isEmpty() ? std::nullopt : std::optional(accountId));
}

void AccountsModel::togglePlatform(const QString &platformId)
{
    m_store.togglePlatform(platformId);
}

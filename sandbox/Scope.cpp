/*
 * Sums dataset figures over a chosen set of accounts, with `total` built on the remembered
 * per-account figures.
 */
#include "Scope.h"

Scope::Scope(const Dataset &dataset, const Organisation &org, std::vector<const AccountInfo *> accounts,
             qint64 nowMs)
    : m_dataset(dataset), m_org(org), m_accounts(std::move(accounts)), m_nowMs(nowMs)
{}

Metrics Scope::account(const AccountInfo &account, qint64 from, qint64 to, qint64 atMs) const
{
    // The account is keyed by address, so it must stay in place while the scope lives. `atMs`
    // belongs in the key because the same days can read differently at another moment.
    auto key = std::make_tuple(&account, from, to, atMs);
    auto found = m_memo.find(key);
    if (found != m_memo.end()) return found->second;
    Metrics m = m_dataset.metrics(m_org, account, from, to, atMs);
    m_memo.emplace(key, m);
    return m;
}

Metrics Scope::total(qint64 from, qint64 to, qint64 atMs) const
{
    Metrics sum;
    for (const AccountInfo *a : m_accounts)
        sum += account(*a, from, to, atMs);
    return sum;
}

Metrics Scope::day(qint64 day) const
{
    Metrics sum;
    for (const AccountInfo *a : m_accounts)
        sum += m_dataset.metrics(m_org, *a, day, day, m_nowMs);
    return sum;
}

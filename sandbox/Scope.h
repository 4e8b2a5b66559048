#pragma once

#include "Dataset.h"

#include <map>
#include <tuple>
#include <vector>

// The accounts one answer covers, read at one moment. Sums are remembered, since tiles, tables and
// status lines ask for the same ranges again.
class Scope {
public:
    Scope(const Dataset &dataset, const Organisation &org, std::vector<const AccountInfo *> accounts,
          qint64 nowMs);

    const Dataset &dataset() const { return m_dataset; }
    const Organisation &org() const { return m_org; }
    const std::vector<const AccountInfo *> &accounts() const { return m_accounts; }
    qint64 nowMs() const { return m_nowMs; }

    // Figures of one account for the days `from` to `to` as they stood at `atMs`.
    Metrics account(const AccountInfo &account, qint64 from, qint64 to, qint64 atMs) const;
    Metrics total(qint64 from, qint64 to, qint64 atMs) const;
    // One day of all accounts, not remembered: charts ask for every day once.
    Metrics day(qint64 day) const;

private:
    const Dataset &m_dataset;
    const Organisation &m_org;
    std::vector<const AccountInfo *> m_accounts;
    qint64 m_nowMs;
    mutable std::map<std::tuple<const AccountInfo *, qint64, qint64, qint64>, Metrics> m_memo;
};

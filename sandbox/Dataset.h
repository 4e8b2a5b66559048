#pragma once

#include "Metrics.h"
#include "Organisation.h"

#include <cstdint>
#include <vector>

// The synthetic but coherent data behind every answer: organisations, accounts, campaigns and each
// account's figures per day. Days are counted in UTC days since 1970. Every figure the service shows is
// a sum of `dayMetrics`, so tiles, tables, charts and per-account counts always agree.
class Dataset {
public:
    static constexpr qint64 dayMs = 86400000;

    // `anchorDay` is the day the dataset is built around (the clock's start); `firstAccounts` overrides how
    // many accounts the first organisation has (0 keeps the seeded count).
    Dataset(std::uint64_t seed, qint64 anchorDay, int firstAccounts = 0);

    const std::vector<Organisation> &organisations() const { return m_organisations; }
    const Organisation *organisation(const QString &id) const;

    // The full figures of one day.
    Metrics dayMetrics(const Organisation &org, const AccountInfo &account, qint64 day) const;
    // Figures of the days `from` to `to` as they stand at `nowMs`: later days are empty and the current
    // day holds the part reached so far.
    Metrics metrics(const Organisation &org, const AccountInfo &account, qint64 from, qint64 to,
                    qint64 nowMs) const;

private:
    std::uint64_t m_seed;
    std::vector<Organisation> m_organisations;
};

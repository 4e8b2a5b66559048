// Local re-aggregation of a large workspace: 40 sources, each with a child row for every one of 300
// ad accounts, and all five column sections. Half of the accounts are selected.
//
// "formatters_built" counts ICU formatters built during a benchmark. The count comes from the
// definition of ICU's builder entry point below: it takes precedence over the library's at link
// time and forwards to it, so the product code carries no counting hook of its own.

#include "state/LocalScope.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unicode/numberformatter.h>

namespace {

std::atomic<long> formatterBuilds{0};

#define MARLOWFIN_STRINGIFY2(x) #x
#define MARLOWFIN_STRINGIFY(x) MARLOWFIN_STRINGIFY2(x)

} // namespace

U_NAMESPACE_BEGIN
namespace number {
UnlocalizedNumberFormatter NumberFormatter::with()
{
    using With = UnlocalizedNumberFormatter (*)();
    static const auto icuWith = reinterpret_cast<With>(
        dlsym(RTLD_NEXT,
              "_ZN6icu_" MARLOWFIN_STRINGIFY(U_ICU_VERSION_MAJOR_NUM) "6number15NumberFormatter4withEv"));
    ++formatterBuilds;
    return icuWith();
}
} // namespace number
U_NAMESPACE_END

namespace {

using Row = SourcesTablePayload::Row;

constexpr int sourceCount = 40;
constexpr int accountCount = 300;

const QList<QPair<QString, QStringList>> sections = {
    {"ads", {"spend", "impressions", "cpm", "clicks", "ctr", "cpc", "linkClicks", "landingPageViews"}},
    {"leads",
     {"leads", "cpl", "appointments", "costPerAppointment", "addToCarts", "costPerAddToCart", "dms",
      "costPerDm"}},
    {"fe",
     {"funnel_fe_revenue", "funnel_fe_roas", "funnel_fe_cac", "funnel_fe_aov", "funnel_fe_sales",
      "ascension"}},
    {"be", {"funnel_be_revenue", "funnel_be_roas", "funnel_be_cac", "funnel_be_aov", "funnel_be_sales"}},
    {"ov",
     {"funnel_blended_revenue", "funnel_blended_roas", "funnel_blended_cac", "funnel_blended_aov",
      "funnel_blended_sales", "sources_ltv", "net_cac"}},
};

QString accountId(int i)
{
    return QStringLiteral("act_%1").arg(100000 + i);
}

// Varied, non-round figures so that every formatting path (cents, grouping, compact) is taken.
SourceMetrics metrics(int source, int account)
{
    const double seed = 1 + (source * 31 + account * 17) % 97;
    SourceMetrics m;
    m.spend = seed * 13.37;
    m.impressions = seed * 1021;
    m.clicks = seed * 23;
    m.linkClicks = seed * 19;
    m.landingPageViews = seed * 11;
    m.leads = seed * 0.7;
    m.appointments = seed * 0.3;
    m.feRevenue = seed * 29.11;
    m.feSales = seed * 0.4;
    m.beRevenue = seed * 41.5;
    m.beSales = seed * 0.2;
    m.feAscended = seed * 0.1;
    m.customers = seed * 0.5;
    m.addToCarts = seed * 2;
    if (account % 3) m.dms = seed;
    return m;
}

Payload generatedPayload()
{
    SourcesTablePayload table;
    table.fromDay = QStringLiteral("2024-03-01");
    table.toDay = QStringLiteral("2024-03-30");
    table.currency = QStringLiteral("USD");
    table.funnel = SourcesTablePayload::Funnel{true, true};
    for (const auto &[key, columns] : sections) {
        SourcesTablePayload::Group group;
        group.key = key;
        group.label = key;
        for (const auto &column : columns)
            group.columns.append({column, column});
        group.collapsed = {columns.first()};
        table.groups.append(group);
    }

    for (int s = 0; s < sourceCount; ++s) {
        Row row;
        row.id = QStringLiteral("source:%1").arg(s);
        row.name = QStringLiteral("Source %1").arg(s);
        row.kind = QStringLiteral("platform");
        row.children = QList<Row>();
        SourceMetrics total;
        for (int a = 0; a < accountCount; ++a) {
            Row child;
            child.id = QStringLiteral("account:") + accountId(a);
            child.name = QStringLiteral("Account %1").arg(a);
            // Separate allocations per row, as decoding the service's JSON gives.
            child.kind = QString::fromLatin1("account");
            child.channel = QString::fromLatin1("paid_social");
            child.metrics = metrics(s, a);
            SourcesTablePayload::Cell spendCell;
            spendCell.text = QStringLiteral("$%1").arg(child.metrics->spend);
            child.cells.insert(QStringLiteral("spend"), spendCell);
            total = total + *child.metrics;
            row.children->append(child);
        }
        row.metrics = total;
        table.rows.append(row);
    }
    table.totals.id = QStringLiteral("totals");
    table.totals.kind = QStringLiteral("total");

    Payload::Dashboard dashboard;
    dashboard.workspaceName = QStringLiteral("Large workspace");
    dashboard.timeframe = QStringLiteral("Last 30 days");
    for (const char *key : {"spend", "revenue", "roas", "sales", "funnel_fe_cac", "activeCampaigns"}) {
        Payload::Tile tile;
        tile.key = QString::fromLatin1(key);
        tile.label = tile.key;
        dashboard.tiles.append(tile);
    }
    dashboard.sourcesTable = table;
    dashboard.compact = true;
    dashboard.byAccount = QList<Payload::AccountCounts>();
    for (int a = 0; a < accountCount; ++a)
        dashboard.byAccount->append({accountId(a), 3.0, 41.0 + a, 7.0, 2.0});

    Payload payload;
    payload.template_ = QStringLiteral("{spend} ({cpl.0}/{leads}•{cac}/{sales}) {roas.2}x");
    payload.timeframe = QStringLiteral("last_30");
    payload.dashboard = dashboard;
    return payload;
}

const std::optional<Payload> &payload()
{
    static const std::optional<Payload> generated = generatedPayload();
    return generated;
}

QSet<QString> everyOtherAccount()
{
    QSet<QString> accounts;
    for (int a = 0; a < accountCount; a += 2)
        accounts.insert(accountId(a));
    return accounts;
}

const LocalScope::Baselines baselines =
    QMap<QString, double>{{"funnel_fe_roas", 1.5}, {"funnel_blended_roas", 2}};

// Freeing the narrowed payload is left out of the timing unless `discard` is set: the Store keeps
// it and frees it later, outside the call.
void run(benchmark::State &state, bool discard)
{
    const auto accounts = everyOtherAccount();
    const auto &service = payload();
    const long before = formatterBuilds;
    for (auto _ : state) {
        auto narrowed = LocalScope::apply(service, accounts, baselines);
        if (!narrowed) state.SkipWithError("apply refused the generated payload");
        benchmark::DoNotOptimize(narrowed);
        if (!discard) {
            state.PauseTiming();
            narrowed.reset();
            state.ResumeTiming();
        }
    }
    state.counters["formatters_built"] = double(formatterBuilds - before);
}

// The very first call of the process, which also builds every formatter apply needs.
void BM_applyFirstCall(benchmark::State &state)
{
    run(state, false);
}
BENCHMARK(BM_applyFirstCall)->Iterations(1)->Unit(benchmark::kMicrosecond);

// Every later call: no formatter may be built again.
void BM_apply(benchmark::State &state)
{
    run(state, false);
}
BENCHMARK(BM_apply)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The same, with the narrowed payload freed inside the timing.
void BM_applyAndDiscard(benchmark::State &state)
{
    run(state, true);
}
BENCHMARK(BM_applyAndDiscard)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Built before any timing, so that neither benchmark measures the generator.
    payload();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// The sources funnel table on a large workspace: 40 sources, each with a child row for every one of 300
// ad accounts, and all five column sections open. Times are per call, in milliseconds.
#include "state/Store.h"
#include "views/SectionMorph.h"
#include "views/SourcesFunnelTableModel.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
using Row = SourcesTablePayload::Row;

constexpr int sourceCount = 40;
constexpr int accountCount = 300;

const QList<QPair<QString, QStringList>> sections = {
    {"ads", {"spend", "impressions", "cpm", "clicks", "ctr", "cpc", "linkClicks", "landingPageViews"}},
    {"leads", {"leads", "cpl", "appointments", "costPerAppointment", "addToCarts", "costPerAddToCart"}},
    {"fe",
     {"funnel_fe_revenue", "funnel_fe_roas", "funnel_fe_cac", "funnel_fe_aov", "funnel_fe_sales",
      "ascension"}},
    {"be", {"funnel_be_revenue", "funnel_be_roas", "funnel_be_cac", "funnel_be_aov", "funnel_be_sales"}},
    {"ov", {"funnel_blended_revenue", "funnel_blended_roas", "funnel_blended_cac", "funnel_blended_sales"}},
};

Row row(const QString &id, const QString &name, const QString &kind)
{
    Row out;
    out.id = id;
    out.name = name;
    out.kind = kind;
    for (const auto &[key, columns] : sections) {
        for (const QString &column : columns) {
            SourcesTablePayload::Cell cell;
            cell.text = QStringLiteral("$%1").arg(qHash(id + column) % 100000);
            if (column.endsWith(QLatin1String("_roas"))) cell.tone = QStringLiteral("success");
            out.cells.insert(column, cell);
        }
    }
    return out;
}

SourcesTablePayload generatedTable()
{
    SourcesTablePayload table;
    for (const auto &[key, columns] : sections) {
        SourcesTablePayload::Group group;
        group.key = key;
        group.label = key;
        group.stage = key == QLatin1String("fe") ? QStringLiteral("frontEnd") : QStringLiteral("backEnd");
        for (const QString &column : columns)
            group.columns.append({column, column});
        group.collapsed = {columns.first()};
        table.groups.append(group);
    }
    for (int s = 0; s < sourceCount; ++s) {
        Row source = row(QStringLiteral("source:%1").arg(s), QStringLiteral("Source %1").arg(s), "platform");
        source.children = QList<Row>();
        for (int a = 0; a < accountCount; ++a)
            source.children->append(row(QStringLiteral("source:%1/act_%2").arg(s).arg(100000 + a),
                                        QStringLiteral("Account %1").arg(a), QStringLiteral("account")));
        table.rows.append(source);
    }
    table.totals = row(QStringLiteral("totals"), QStringLiteral("Total"), QStringLiteral("total"));
    return table;
}

// A Store on a settings file of its own holding the table, every section open.
struct Fixture {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    Store store{{&settings}};
    double now = 0;
    SectionMorph morph{{}, [this] { return now; }};

    Fixture()
    {
        store.setSourcesCollapsedGroups(QString());
        store.setSourcesTable(generatedTable());
    }
};

// What the view reads to lay the table out.
void layOut(const SourcesFunnelTableModel &model)
{
    benchmark::DoNotOptimize(model.groups());
    benchmark::DoNotOptimize(model.width());
    benchmark::DoNotOptimize(model.groupWidths());
    benchmark::DoNotOptimize(model.columnWidths());
    benchmark::DoNotOptimize(model.lines());
}

// A new table: the model built over the Store and every value the view reads once.
void BM_buildTopLevel(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        SourcesFunnelTableModel model(f.store, f.morph, [&f] { return f.now; });
        layOut(model);
    }
}
BENCHMARK(BM_buildTopLevel)->Unit(benchmark::kMillisecond);

// Opening the last source while the other 39 are open: 12,000 account lines rebuilt and merged.
void BM_openLastSource(benchmark::State &state)
{
    Fixture f;
    SourcesFunnelTableModel model(f.store, f.morph, [&f] { return f.now; });
    for (int s = 0; s < sourceCount - 1; ++s) {
        model.toggleRow(QStringLiteral("source:%1").arg(s));
        f.now += 1;
        QCoreApplication::processEvents();
    }
    const QString last = QStringLiteral("source:%1").arg(sourceCount - 1);
    for (auto _ : state) {
        state.PauseTiming();
        if (model.expanded().contains(last)) model.toggleRow(last);
        f.now += 1;
        state.ResumeTiming();
        model.toggleRow(last);
        layOut(model);
    }
    state.counters["lines"] = double(model.lineCount());
}
BENCHMARK(BM_openLastSource)->Unit(benchmark::kMillisecond);

// One frame of a section animation, every source open: the morph's step and the widths the view reads.
void BM_sectionFrame(benchmark::State &state)
{
    Fixture f;
    SourcesFunnelTableModel model(f.store, f.morph, [&f] { return f.now; });
    for (int s = 0; s < sourceCount; ++s)
        model.toggleRow(QStringLiteral("source:%1").arg(s));
    bool shut = false;
    for (auto _ : state) {
        state.PauseTiming();
        shut = !shut;
        f.morph.animate(shut ? QSet<QString>{"ads", "leads", "fe", "be", "ov"} : QSet<QString>{});
        f.now += MorphStep::duration / 2;
        state.ResumeTiming();
        f.morph.step();
        benchmark::DoNotOptimize(model.width());
        benchmark::DoNotOptimize(model.groupWidths());
        benchmark::DoNotOptimize(model.columnWidths());
    }
    state.counters["lines"] = double(model.lineCount());
}
BENCHMARK(BM_sectionFrame)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

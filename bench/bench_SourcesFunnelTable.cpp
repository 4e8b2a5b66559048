// The sources funnel table on a large workspace: 40 sources, each with a child row for every one of 300
// ad accounts, and all five column sections open. Times are per call, in milliseconds.
#include "FunnelTableFixture.h"
#include "views/SourcesFunnelTableModel.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
using namespace FunnelTableFixture;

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

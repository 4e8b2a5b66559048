// The sources funnel table drawn in a window over the large workspace of FunnelTableFixture.h: the frame
// in which an animation starts, after a click has changed the model (the model's update, then the
// window's polish, sync and render), and the slowest frame of a whole row animation. Software rendering,
// offscreen; times per frame in milliseconds.
//
// Run the release build: the frame in which an animation starts should stay within the table's 8 ms
// budget.
#include "FunnelTableFixture.h"
#include "QuickBenchMain.h"
#include "views/SourcesFunnelTableModel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

namespace {
using namespace FunnelTableFixture;

// The table in a window the size of a tall popup.
struct View {
    Fixture f;
    SourcesFunnelTableModel model{f.store, f.morph, [this] { return f.now; }};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> table;

    bool open()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Marlowfin.Views\nSourcesFunnelTable {}", QUrl());
        table.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("table"), QVariant::fromValue(&model)}})));
        if (!table) {
            qWarning() << component.errors();
            return false;
        }
        table->setParentItem(window.contentItem());
        window.resize(900, 800);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    void frame() { benchmark::DoNotOptimize(window.grabWindow()); }

    // The lines that have views.
    qsizetype views() const
    {
        auto *lines = table->findChild<QQuickItem *>(QStringLiteral("funnelLines"));
        return lines ? lines->childItems().size() : 0;
    }

    // Past the end of every animation, drawn.
    void settle()
    {
        f.now += 1;
        if (!QTest::qWaitFor([this] { return !model.rowMorph().ticking() && !f.morph.ticking(); }))
            qFatal("the table's animations did not end");
        frame();
    }
};

// A source opens its 300 accounts; range(0): the source's place among the 40.
void BM_ExpandRow(benchmark::State &state)
{
    View v;
    if (!v.open()) {
        state.SkipWithError("the table was not shown");
        return;
    }
    const QString source = QStringLiteral("source:%1").arg(state.range(0));
    v.settle();
    for (auto _ : state) {
        state.PauseTiming();
        if (v.model.expanded().contains(source)) {
            v.model.toggleRow(source);
            v.settle();
        }
        state.ResumeTiming();
        v.model.toggleRow(source);
        v.frame();
    }
    state.counters["lines"] = double(v.model.lineCount());
}
BENCHMARK(BM_ExpandRow)->Arg(0)->Arg(20)->ArgName("source")->Unit(benchmark::kMillisecond);

// Every frame of a source opening its 300 accounts, at 60 frames a second; the slowest is the time.
// The accounts that grow into sight get their views over the first frames they show in.
void BM_ExpandRowSlowestFrame(benchmark::State &state)
{
    View v;
    if (!v.open()) {
        state.SkipWithError("the table was not shown");
        return;
    }
    const QString source = QStringLiteral("source:0");
    QSignalSpy stepped(&v.model.rowMorph(), &RowMorph::fractionsChanged);
    v.settle();
    int frames = 0;
    for (auto _ : state) {
        if (v.model.expanded().contains(source)) {
            v.model.toggleRow(source);
            v.settle();
        }
        constexpr qint64 frameTime = 1'000'000'000 / 60;
        QElapsedTimer clock;
        clock.start();
        v.model.toggleRow(source);
        v.frame();
        qint64 slowest = clock.nsecsElapsed();
        frames = 1;
        while (v.model.rowMorph().ticking()) {
            v.f.now += 1.0 / 60;
            stepped.clear();
            // The animation's own timer takes the step; the next frame comes no sooner than on a screen.
            if (!stepped.wait(1000)) qFatal("the rows did not move");
            QThread::usleep(std::max<qint64>(0, (frameTime - clock.nsecsElapsed()) / 1000));
            clock.restart();
            v.frame();
            slowest = std::max(slowest, clock.nsecsElapsed());
            ++frames;
        }
        state.SetIterationTime(double(slowest) / 1e9);
    }
    state.counters["frames"] = frames;
    state.counters["views"] = double(v.views());
}
BENCHMARK(BM_ExpandRowSlowestFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// A column section opens while a source shows its 300 accounts.
void BM_ExpandSection(benchmark::State &state)
{
    View v;
    if (!v.open()) {
        state.SkipWithError("the table was not shown");
        return;
    }
    v.model.toggleRow(QStringLiteral("source:0"));
    v.model.toggle(QStringLiteral("ads"));
    v.settle();
    for (auto _ : state) {
        state.PauseTiming();
        if (!v.model.collapsed().contains(QStringLiteral("ads"))) {
            v.model.toggle(QStringLiteral("ads"));
            v.settle();
        }
        state.ResumeTiming();
        v.model.toggle(QStringLiteral("ads"));
        v.frame();
    }
    state.counters["lines"] = double(v.model.lineCount());
}
BENCHMARK(BM_ExpandSection)->Unit(benchmark::kMillisecond);

// The yardstick: a frame of the same table with nothing changed, drawn in full as the others are.
void BM_FrameAtRest(benchmark::State &state)
{
    View v;
    if (!v.open()) {
        state.SkipWithError("the table was not shown");
        return;
    }
    v.model.toggleRow(QStringLiteral("source:0"));
    v.settle();
    for (auto _ : state)
        v.frame();
    state.counters["lines"] = double(v.model.lineCount());
    state.counters["views"] = double(v.views());
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return quickBenchMain(argc, argv);
}

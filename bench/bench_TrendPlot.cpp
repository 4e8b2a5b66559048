// The trend chart's plot with 90 days of 8 series: the cost of one frame (painting only, as on an
// expose; moving the pointer repaints nothing, the marker and card are separate items), of a new chart
// (layout and painting), the work a transition adds to each frame, and how many frames the window renders
// while nothing changes ("idle_frames", also after the same chart is set again; should be 0).
//
// Run the release build: frames should stay under 4 ms.

#include "QuickBenchMain.h"
#include "views/TrendChartModel.h"
#include "views/TrendMorph.h"
#include "views/TrendPlot.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

TrendChartData chart(bool values, bool smooth, const QString &kind)
{
    static const QStringList colors{"#5EEAD4", "#FABF24", "#A78BFA", "#F87171",
                                    "#60A5FA", "#34D399", "#F472B6", "#FB923C"};
    TrendChartData data;
    for (int s = 0; s < 8; ++s) {
        TrendSeries series;
        series.key = QStringLiteral("field%1").arg(s);
        series.label = QStringLiteral("Field %1").arg(s);
        series.kind = s < 2 ? kind : QStringLiteral("line");
        series.color = colors.at(s);
        if (s < 4) series.currency = QStringLiteral("USD");
        if (s == 4) series.unit = QStringLiteral("ratio");
        if (s == 5) series.unit = QStringLiteral("percent");
        data.series.append(series);
    }
    for (int d = 0; d < 90; ++d) {
        TrendDay day;
        day.day = QDate(2026, 3, 1).addDays(d).toString(Qt::ISODate);
        for (int s = 0; s < 8; ++s) {
            const double scale = s < 4 ? 1000.0 * (s + 1) : (s < 6 ? 3.0 : 40.0 * s);
            day.values.append(scale * (1.2 + std::sin(d * 0.15 + s)));
        }
        data.points.append(day);
    }
    data.display = TrendChartDisplay{kind, smooth, true, values, std::nullopt};
    return data;
}

struct Plot {
    TrendChartModel model;
    TrendPlot plot;
    QImage image;

    explicit Plot(const TrendChartData &data, int ratio = 1)
        : image(536 * ratio, 180 * ratio, QImage::Format_ARGB32_Premultiplied)
    {
        model.setData(data);
        plot.setModel(&model);
        plot.setSize({536, 180});
        image.setDevicePixelRatio(ratio);
    }

    void paint()
    {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        plot.paint(&painter);
    }
};

// range(0): value labels; range(1): bars for the first two series; range(2): device pixel ratio.
void BM_PaintFrame(benchmark::State &state)
{
    Plot plot(chart(state.range(0), true, state.range(1) ? QStringLiteral("bar") : QStringLiteral("line")),
              int(state.range(2)));
    for (auto _ : state) {
        plot.paint();
        benchmark::DoNotOptimize(plot.image.constBits());
    }
}
BENCHMARK(BM_PaintFrame)
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 2}})
    ->ArgNames({"values", "bars", "ratio"})
    ->Unit(benchmark::kMillisecond);

// A new chart arrives: scale, layout and one frame.
void BM_NewChart(benchmark::State &state)
{
    const TrendChartData a = chart(state.range(0), true, QStringLiteral("line"));
    TrendChartData b = a;
    b.points.first().values.first() = 1;
    Plot plot(a);
    bool flip = false;
    for (auto _ : state) {
        plot.model.setData((flip = !flip) ? b : a);
        plot.paint();
        benchmark::DoNotOptimize(plot.image.constBits());
    }
}
BENCHMARK(BM_NewChart)->Arg(0)->Arg(1)->ArgName("values")->Unit(benchmark::kMillisecond);

// The work a transition adds to each of its frames: the drawing between 8 series of 90 days, each
// moving to new heights; range(0): the new chart starts a week later, so its lines cross-fade.
void BM_TransitionStep(benchmark::State &state)
{
    QList<TrendShape> from, to;
    for (int s = 0; s < 8; ++s) {
        TrendShape a;
        a.key = QStringLiteral("field%1").arg(s);
        a.bar = s < 2;
        TrendShape b = a;
        for (int d = 0; d < 90; ++d) {
            a.days.append(QDate(2026, 3, 1).addDays(d).toString(Qt::ISODate));
            b.days.append(QDate(2026, 3, 1).addDays(d + (state.range(0) ? 7 : 0)).toString(Qt::ISODate));
            const QPointF p(d * 5.5, 90 + 60 * std::sin(d * 0.15 + s));
            const QPointF q(d * 5.5, 90 + 60 * std::cos(d * 0.15 + s));
            if (a.bar) {
                a.bars.append(QRectF(p, QPointF(p.x() + 2, 170)));
                b.bars.append(QRectF(q, QPointF(q.x() + 2, 170)));
            } else {
                a.points.append(p);
                b.points.append(q);
            }
        }
        a.trace();
        b.trace();
        from.append(a);
        to.append(b);
    }
    double eased = 0;
    for (auto _ : state) {
        eased = eased >= 0.99 ? 0 : eased + 0.05;
        benchmark::DoNotOptimize(TrendMorph::between(from, to, eased));
    }
}
BENCHMARK(BM_TransitionStep)->Arg(0)->Arg(1)->ArgName("shifted")->Unit(benchmark::kMillisecond);

// Frames rendered by a shown chart over one second of nothing happening and after the same chart is
// set again ("idle_frames"), and after a changed chart ("changed_frames", at least 1: the count works).
void BM_IdleFrames(benchmark::State &state)
{
    for (auto _ : state) {
        QQuickWindow window;
        window.resize(536, 180);
        Plot plot(chart(false, true, QStringLiteral("line")));
        plot.plot.setParentItem(window.contentItem());
        int frames = 0;
        QObject::connect(&window, &QQuickWindow::afterRendering, &window, [&] { ++frames; });
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("the window was not exposed");
            return;
        }
        // The first frames settle, the chart's appearing included.
        if (!QTest::qWaitFor([&] { return !plot.plot.animating(); })) {
            state.SkipWithError("the chart's appearing did not end");
            return;
        }
        QTest::qWait(300);
        frames = 0;
        QTest::qWait(1000);
        plot.model.setData(chart(false, true, QStringLiteral("line")));
        QTest::qWait(500);
        state.counters["idle_frames"] = frames;
        frames = 0;
        plot.model.setData(chart(true, true, QStringLiteral("line")));
        QTest::qWait(500);
        state.counters["changed_frames"] = frames;
    }
}
BENCHMARK(BM_IdleFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return quickBenchMain(argc, argv);
}

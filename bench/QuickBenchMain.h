#pragma once

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <benchmark/benchmark.h>

// Benchmarks that draw Qt Quick: the software renderer off screen unless told otherwise, so figures
// compare across machines with and without a GPU.
inline int quickBenchMain(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The yardstick for scripts/measure-footprint: a bare Qt Quick Controls window of the popup's size,
// built and run the same way as the app, with the renderer the app would pick.
#include "platform/RendererChoice.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (!RendererChoice::userChose() && RendererChoice::preferSoftware(RendererChoice::read()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        ApplicationWindow {
            visible: true
            width: 360
            height: 600
            title: "bare"
            Label { anchors.centerIn: parent; text: "Marlowfin" }
        })");
    if (engine.rootObjects().isEmpty()) return 1;
    return QGuiApplication::exec();
}

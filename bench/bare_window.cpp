// The yardstick for scripts/measure-footprint: a bare Qt Quick Controls window of the popup's size,
// built and run the same way as the app.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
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

pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property color textColor: "#232627"
    readonly property color backgroundColor: "#eff0f1"
}

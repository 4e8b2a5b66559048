import QtQuick
import Marlowfin.Views

// A veil over figures being reloaded.
Rectangle {
    color: Theme.background
    opacity: 0.1

    SequentialAnimation on opacity {
        loops: Animation.Infinite
        running: true
        NumberAnimation { from: 0.1; to: 0.45; duration: 700; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.45; to: 0.1; duration: 700; easing.type: Easing.InOutQuad }
    }
}

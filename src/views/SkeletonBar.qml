import QtQuick

// A grey placeholder bar that breathes while data loads, and only while it can be seen: an endless
// animation keeps the main thread awake.
Rectangle {
    id: bar
    property bool dim: false
    implicitHeight: 10
    radius: 4
    color: Qt.rgba(1, 1, 1, 0.09)
    opacity: dim ? 0.45 : 1

    SequentialAnimation on opacity {
        loops: Animation.Infinite
        running: !bar.dim && bar.visible && bar.Window.visibility !== Window.Hidden
        NumberAnimation { from: 1; to: 0.45; duration: 800; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.45; to: 1; duration: 800; easing.type: Easing.InOutQuad }
    }
}

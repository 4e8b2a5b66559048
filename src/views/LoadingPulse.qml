import QtQuick
import Marlowfin.Views

// A veil over figures being reloaded. Whoever places it shows and hides it through its opacity; the
// breathing belongs to the veil inside, so it never fights that, and it runs only while it can be seen.
Item {
    id: pulse
    property bool dim: false

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        opacity: pulse.dim ? 0.45 : 0.1

        SequentialAnimation on opacity {
            loops: Animation.Infinite
            running: !pulse.dim && pulse.visible && pulse.Window.visibility !== Window.Hidden
            NumberAnimation { from: 0.1; to: 0.45; duration: 700; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 0.45; to: 0.1; duration: 700; easing.type: Easing.InOutQuad }
        }
    }
}

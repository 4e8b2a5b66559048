import QtQuick
import QtQuick.Templates as T
import Marlowfin.Views

// A small switch that shows `on` and reports the user's flips; it keeps showing `on`, so a change the
// Store refuses or corrects springs back.
T.Switch {
    id: control
    property bool on
    signal flipped(bool on)

    checked: on
    onToggled: {
        const wanted = checked
        checked = Qt.binding(() => control.on)
        control.flipped(wanted)
    }
    implicitWidth: 30
    implicitHeight: 18
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    Accessible.onToggleAction: toggle(), toggled()

    indicator: Rectangle {
        width: 30
        height: 18
        radius: 9
        color: control.checked ? Theme.accent : Theme.secondary
        border.color: control.visualFocus ? Theme.accent : Theme.border
        opacity: control.enabled ? 1 : 0.4
        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            width: 14
            height: 14
            radius: 7
            color: Theme.foreground
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Marlowfin.Views

// The maximum-length stepper: its value as text in monospaced digits, with − and + buttons.
SpinBox {
    id: control
    property int current
    property string label
    signal stepped(int value)

    value: current
    onValueModified: {
        const wanted = value
        value = Qt.binding(() => control.current)
        control.stepped(wanted)
    }
    editable: false
    implicitHeight: 24
    font.family: Theme.fontFamily
    font.pixelSize: 12
    textFromValue: () => control.label
    palette.button: Theme.secondary
    palette.buttonText: Theme.foreground
    palette.text: Theme.foreground
    palette.base: Theme.card
    palette.mid: Theme.border
    palette.highlight: Theme.accent
    Accessible.name: label
}

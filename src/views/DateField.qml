import QtQuick
import QtQuick.Templates as T
import Marlowfin.Views

// A day in a field with a stepper; arrow keys step too. What it allows is the model's to decide.
Rectangle {
    id: field
    property string text
    property bool canStepBack: true
    property bool canStepOn: true
    signal step(int days)

    implicitWidth: 150
    implicitHeight: 22
    radius: 5
    color: Qt.rgba(1, 1, 1, 0.06)
    border.color: activeFocus ? Theme.accent : Qt.rgba(1, 1, 1, 0.12)
    border.width: 1
    activeFocusOnTab: true
    Keys.onUpPressed: if (canStepOn) step(1)
    Keys.onDownPressed: if (canStepBack) step(-1)

    Text {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        text: field.text
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.foreground
    }
    Column {
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: [1, -1]
            T.AbstractButton {
                required property int modelData
                width: 16
                height: 9
                enabled: modelData > 0 ? field.canStepOn : field.canStepBack
                focusPolicy: Qt.NoFocus
                Accessible.name: modelData > 0 ? "Next day" : "Previous day"
                contentItem: Glyph {
                    symbol: parent.modelData > 0 ? "arrowtriangle.up.fill" : "arrowtriangle.down.fill"
                    font.pixelSize: 14
                    color: parent.enabled ? Theme.foreground : Theme.muted
                }
                onClicked: field.step(modelData)
            }
        }
    }
}

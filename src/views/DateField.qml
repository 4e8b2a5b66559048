import QtQuick
import QtQuick.Templates as T
import Marlowfin.Views

// A day in a field: typed (taken on Return or when the field is left), stepped with the arrows or the
// Up and Down keys, or picked from the month calendar. What it allows is the model's to decide.
FocusScope {
    id: field
    property string text
    property bool canStepBack: true
    property bool canStepOn: true
    property bool calendarOpen: false
    // What the field shows now, typed or not.
    readonly property alias typed: editor.text
    signal step(int days)
    signal typedDay(string text)
    signal toggleCalendar()

    // Shows the day again, dropping what was typed.
    function reset() {
        editor.text = Qt.binding(() => field.text)
    }

    implicitWidth: 150
    implicitHeight: 22
    Keys.onUpPressed: if (canStepOn) step(1)
    Keys.onDownPressed: if (canStepBack) step(-1)

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: Qt.rgba(1, 1, 1, 0.06)
        border.color: editor.activeFocus ? Theme.accent : Qt.rgba(1, 1, 1, 0.12)
        border.width: 1
    }
    TextInput {
        id: editor
        objectName: "dayEditor"
        focus: true
        activeFocusOnTab: true
        x: 8
        width: calendarButton.x - x - 4
        anchors.verticalCenter: parent.verticalCenter
        text: field.text
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.foreground
        selectionColor: Theme.accent
        selectedTextColor: Theme.background
        selectByMouse: true
        clip: true
        Accessible.role: Accessible.EditableText
        Accessible.name: field.Accessible.name
        onEditingFinished: if (text !== field.text) field.typedDay(text)
    }
    T.AbstractButton {
        id: calendarButton
        objectName: "calendarButton"
        anchors.right: stepper.left
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        focusPolicy: Qt.NoFocus
        Accessible.name: field.calendarOpen ? "Hide calendar" : "Show calendar"
        contentItem: Glyph {
            symbol: "calendar"
            font.pixelSize: 13
            color: field.calendarOpen ? Theme.accent : Theme.muted
        }
        onClicked: field.toggleCalendar()
    }
    Column {
        id: stepper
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

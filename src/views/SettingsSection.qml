import QtQuick
import QtQuick.Layouts
import Marlowfin.Views

// A titled card of settings rows with an optional note under it.
ColumnLayout {
    id: section
    property string title
    property string note
    default property alias rows: rowsColumn.data
    spacing: 6

    Text {
        visible: section.title !== ""
        text: section.title.toUpperCase()
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.letterSpacing: 0.5
        color: Theme.muted
    }
    // The card look, sized by its column's implicit height: a child rectangle's bounds lag behind rows
    // that appear after the first layout.
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rowsColumn.implicitHeight + 24
        radius: 12
        color: Theme.card
        border.color: Theme.border
        border.width: 1
        Column {
            id: rowsColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10
        }
    }
    Text {
        visible: section.note !== ""
        Layout.fillWidth: true
        text: section.note
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.muted
        wrapMode: Text.Wrap
    }
}

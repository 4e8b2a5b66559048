import QtQuick
import QtQuick.Layouts
import Marlowfin.Views

// One row of the account list: a check box, then the label.
HoverRow {
    id: row
    property bool dimmed: false
    property bool medium: false
    property string label
    Accessible.role: Accessible.CheckBox
    Accessible.checked: checked
    Accessible.name: label
    Accessible.onToggleAction: clicked()

    contentItem: RowLayout {
        spacing: 8
        Glyph {
            symbol: row.checked ? "checkmark.square.fill" : "square"
            font.pixelSize: 15
            color: row.checked && !row.dimmed ? Theme.accent : Theme.muted
        }
        Text {
            Layout.fillWidth: true
            text: row.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: row.medium ? Font.Medium : Font.Normal
            color: Theme.foreground
            elide: Text.ElideMiddle
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Marlowfin.Views

// A header button with a symbol and a label that opens a searchable check list of fields; the list
// stays open while the user picks.
PillButton {
    id: button
    property string systemImage
    property string label
    property string help
    property var sections: []
    property var selected: []
    property int limit: 0 // 0: no limit
    property var toggle: function (key) {}
    property bool open: false
    // In a table's header row: as small as the header's own buttons.
    property bool compact: false

    text: label
    toolTip: help
    showToolTip: !open
    onClicked: open = !open
    leftPadding: compact ? 6 : 10
    rightPadding: compact ? 6 : 10
    topPadding: compact ? 0 : 4
    bottomPadding: compact ? 0 : 4
    background.implicitHeight: compact ? 16 : 24
    cornerRadius: compact ? 4 : 8

    contentItem: Row {
        spacing: button.compact ? 3 : 5
        Glyph {
            anchors.verticalCenter: parent.verticalCenter
            symbol: button.systemImage
            font.pixelSize: button.compact ? 10 : 13
            opacity: button.enabled ? 1 : 0.4
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: button.compact ? 9 : 12
            font.weight: button.compact ? Font.DemiBold : Font.Medium
            color: Theme.foreground
            opacity: button.enabled ? 1 : 0.4
        }
    }

    PopoverPanel {
        objectName: "fieldMenuPopover"
        // A header's right-hand button opens leftwards; the table's top-left one opens rightwards.
        x: button.compact ? 0 : button.width - width
        visible: button.open
        onClosed: button.open = false
        contentItem: Loader {
            // A fresh list, and so an empty search, each time it opens.
            focus: true
            active: button.open
            sourceComponent: FieldList {
                title: button.label
                sections: button.sections
                selected: button.selected
                limit: button.limit
                toggle: button.toggle
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Marlowfin.Views

// The searchable, sectioned check list of a field picker. Rows past the limit are greyed out until a
// field is unchecked.
ColumnLayout {
    id: list
    property string title
    property var sections: []
    property var selected: []
    property int limit: 0 // 0: no limit
    property var toggle: function (key) {}
    readonly property real maximumHeight: 360
    spacing: 2
    implicitWidth: 260

    FieldListModel {
        id: fields
        title: list.title
        sections: list.sections
        selected: list.selected
        limit: list.limit
    }

    TextField {
        id: search
        objectName: "fieldSearch"
        focus: true
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        leftPadding: 26
        rightPadding: clear.visible ? 26 : 8
        placeholderText: fields.placeholder
        placeholderTextColor: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.foreground
        text: fields.query
        onTextEdited: fields.query = text
        Accessible.name: fields.placeholder
        background: Rectangle {
            implicitHeight: 26
            radius: 6
            color: Qt.rgba(1, 1, 1, 0.06)
            border.color: search.activeFocus ? Theme.accent : Qt.rgba(1, 1, 1, 0.12)
            border.width: 1
        }

        Glyph {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            symbol: "magnifyingglass"
            font.pixelSize: 13
            color: Theme.muted
        }
        HoverRow {
            id: clear
            objectName: "fieldSearchClear"
            visible: fields.query !== ""
            anchors.right: parent.right
            anchors.rightMargin: 3
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 3
            rightPadding: 3
            topPadding: 2
            bottomPadding: 2
            // A click keeps the keys in the search field.
            focusPolicy: Qt.NoFocus
            Accessible.name: "Clear search"
            contentItem: Glyph {
                symbol: "xmark.circle.fill"
                font.pixelSize: 13
                color: Theme.muted
            }
            onClicked: {
                fields.query = ""
                search.forceActiveFocus()
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "fieldRows"
        visible: !fields.nothingMatches
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(rows.implicitHeight, list.maximumHeight)
        contentWidth: width
        contentHeight: rows.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        // A positioner, not a layout, around the Repeater (see DashboardView).
        Column {
            id: rows
            width: scroller.width
            spacing: 1
            Repeater {
                model: fields.rows
                Item {
                    id: entry
                    required property var modelData
                    width: rows.width
                    implicitHeight: modelData.section ? header.implicitHeight : row.implicitHeight

                    Text {
                        id: header
                        visible: entry.modelData.section
                        leftPadding: 8
                        topPadding: 6
                        bottomPadding: 2
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: Theme.muted
                    }
                    CheckRow {
                        id: row
                        visible: !entry.modelData.section
                        width: parent.width
                        label: entry.modelData.label
                        checked: entry.modelData.checked
                        enabled: entry.modelData.enabled
                        opacity: enabled ? 1 : 0.5
                        onClicked: list.toggle(entry.modelData.key)
                    }
                }
            }
        }
    }

    Text {
        objectName: "noFieldsMatch"
        visible: fields.nothingMatches
        Layout.fillWidth: true
        topPadding: 8
        bottomPadding: 8
        horizontalAlignment: Text.AlignHCenter
        text: fields.nothingMatchesText
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.muted
    }
}

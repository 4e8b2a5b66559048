import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Marlowfin.Views

// The organisation's dashboard templates, searchable from six on, and the switch that syncs the choice.
ColumnLayout {
    id: list
    signal done()
    spacing: 2
    implicitWidth: 284

    TemplatesModel { id: templates }

    TextField {
        visible: templates.showsSearch
        objectName: "templateSearch"
        focus: true
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        Layout.bottomMargin: 4
        placeholderText: "Search templates"
        placeholderTextColor: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.foreground
        text: templates.query
        onTextEdited: templates.query = text
        background: Rectangle {
            implicitHeight: 24
            radius: 5
            color: Qt.rgba(1, 1, 1, 0.06)
            border.color: parent.activeFocus ? Theme.accent : Qt.rgba(1, 1, 1, 0.12)
            border.width: 1
        }
    }

    Flickable {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(rows.implicitHeight, 420)
        contentHeight: rows.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: rows.implicitHeight > 420 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

        // A positioner, not a layout, around the Repeater (see DashboardView).
        Column {
            id: rows
            width: parent.width
            spacing: 2
            Repeater {
                model: templates.rows
                Item {
                    id: entry
                    required property var modelData
                    width: rows.width
                    implicitHeight: modelData.section ? section.implicitHeight : row.implicitHeight

                    Text {
                        id: section
                        visible: entry.modelData.section
                        leftPadding: 8
                        topPadding: 4
                        text: entry.modelData.title
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: Theme.muted
                    }
                    HoverRow {
                        id: row
                        visible: !entry.modelData.section
                        width: parent.width
                        Accessible.name: entry.modelData.title
                        contentItem: RowLayout {
                            spacing: 8
                            Glyph {
                                symbol: "checkmark"
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: Theme.accent
                                opacity: entry.modelData.current ? 1 : 0
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 1
                                Text {
                                    Layout.fillWidth: true
                                    text: entry.modelData.title
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 12
                                    font.weight: Font.Medium
                                    color: Theme.foreground
                                    elide: Text.ElideRight
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: entry.modelData.detail
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 10
                                    color: Theme.muted
                                    elide: Text.ElideRight
                                }
                            }
                        }
                        onClicked: {
                            list.done()
                            templates.select(entry.modelData.id)
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        visible: templates.hasSync
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        Layout.preferredHeight: 1
        color: Theme.border
    }
    RowLayout {
        visible: templates.hasSync
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.topMargin: 2
        Layout.bottomMargin: 2
        spacing: 8
        ColumnLayout {
            spacing: 1
            Text {
                text: "Sync across apps"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.foreground
            }
            Text {
                text: templates.syncDetail
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 10
                color: Theme.muted
            }
        }
        Item { Layout.fillWidth: true }
        Switch {
            id: sync
            Accessible.name: "Sync across apps"
            checked: templates.syncEnabled
            onToggled: templates.setSync(checked)
            indicator: Rectangle {
                implicitWidth: 26
                implicitHeight: 15
                x: sync.leftPadding
                y: (sync.height - height) / 2
                radius: height / 2
                color: sync.checked ? Theme.accent : Qt.rgba(1, 1, 1, 0.15)
                Rectangle {
                    x: sync.checked ? parent.width - width - 2 : 2
                    y: 2
                    width: 11
                    height: 11
                    radius: 5.5
                    color: "white"
                }
            }
        }
    }
}

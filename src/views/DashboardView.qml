import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Marlowfin.Views

// The signed-in page: header with the organisation and the scope island, the period island, the
// figures, and the footer with status and actions.
ColumnLayout {
    id: view
    property var toggleSettings: function () {}
    // Set by the updater when a downloaded version waits for a restart.
    property string readyVersion: ""
    signal installUpdate()
    spacing: 16

    DashboardModel { id: dash }
    ChartCardModel { id: chartModel }

    // Header
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        T.AbstractButton {
            id: workspaceButton
            objectName: "workspaceButton"
            visible: dash.hasWorkspace
            enabled: dash.canSwitchWorkspace
            implicitWidth: workspaceRow.implicitWidth
            implicitHeight: workspaceRow.implicitHeight
            focusPolicy: Qt.TabFocus
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Accessible.name: dash.workspaceName
            Accessible.onPressAction: clicked()
            hoverEnabled: true
            PlainToolTip {
                visible: workspaceButton.hovered && dash.canSwitchWorkspace && !workspaceMenu.visible
                text: "Switch organization"
            }
            onClicked: workspaceMenu.visible ? workspaceMenu.close() : workspaceMenu.open()

            contentItem: Row {
                id: workspaceRow
                spacing: 6
                WorkspaceIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: dash.workspaceName
                    url: dash.workspaceLogo
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: dash.workspaceName
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.foreground
                    maximumLineCount: 1
                }
                Glyph {
                    visible: dash.canSwitchWorkspace
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.up.chevron.down"
                    font.pixelSize: 12
                    color: Theme.muted
                }
                BusyIndicator {
                    visible: dash.switchingWorkspace
                    running: visible && Window.visibility !== Window.Hidden
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 14
                    implicitHeight: 14
                }
            }

            PopoverPanel {
                id: workspaceMenu
                objectName: "workspaceMenu"
                x: 0
                contentItem: Column {
                    Repeater {
                        model: dash.workspaces
                        HoverRow {
                            id: entry
                            required property var modelData
                            width: 220
                            contentItem: Row {
                                spacing: 6
                                Glyph {
                                    symbol: "checkmark"
                                    font.pixelSize: 12
                                    color: Theme.foreground
                                    opacity: entry.modelData.active ? 1 : 0
                                }
                                Text {
                                    text: entry.modelData.name
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 12
                                    color: Theme.foreground
                                }
                            }
                            onClicked: {
                                workspaceMenu.close()
                                dash.selectWorkspace(modelData.id)
                            }
                        }
                    }
                }
            }
        }
        Text {
            visible: !dash.hasWorkspace
            text: dash.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.foreground
        }
        Item { Layout.fillWidth: true }

        Rectangle {
            visible: dash.hasTemplates || dash.hasAccounts
            opacity: dash.controlsOpacity
            implicitWidth: scopeRow.implicitWidth
            implicitHeight: scopeRow.implicitHeight
            radius: height / 2
            color: Theme.secondary
            border.color: Theme.border
            border.width: 1
            Row {
                id: scopeRow
                TemplateButton {
                    objectName: "templateButton"
                    visible: dash.hasTemplates
                }
                Rectangle {
                    visible: dash.hasTemplates && dash.hasAccounts
                    width: 1
                    height: 12
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.border
                }
                AccountsButton {
                    objectName: "accountsButton"
                    visible: dash.hasAccounts
                }
            }
        }
    }

    PeriodIsland {
        objectName: "periodIsland"
        Layout.maximumWidth: view.width
        visible: dash.hasPayload
        opacity: dash.controlsOpacity
    }

    // The figures
    Item {
        Layout.fillWidth: true
        implicitHeight: Math.min(figures.implicitHeight, 640)

        Flickable {
            id: scroller
            objectName: "figures"
            anchors.fill: parent
            contentHeight: figures.implicitHeight
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            opacity: dash.contentOpacity
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
            enabled: HiddenData.interactive(dash.hideData)
            layer.enabled: dash.hideData
            // The software renderer runs no shaders: there the figures are drawn tiny and scaled back up.
            layer.textureSize: HiddenData.layerSize(width, height, GraphicsInfo.api === GraphicsInfo.Software)
            layer.smooth: true
            layer.effect: GraphicsInfo.api === GraphicsInfo.Software ? null : blur
            Component {
                id: blur
                FastBlur { radius: HiddenData.blurRadius(true) }
            }

            ColumnLayout {
                id: figures
                width: scroller.width
                spacing: 8

                Text {
                    visible: dash.error !== ""
                    Layout.fillWidth: true
                    text: dash.error
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: StatusColors.red
                    wrapMode: Text.Wrap
                }
                Text {
                    visible: dash.partial
                    Layout.fillWidth: true
                    text: "Some ad accounts haven't synced; totals are unavailable."
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: StatusColors.orange
                    wrapMode: Text.Wrap
                }
                ChartCard {
                    objectName: "chartCard"
                    Layout.fillWidth: true
                    visible: dash.showsDashboard && chartModel.shown
                    accessory: Row {
                        spacing: 6
                        ChartFieldsMenu {}
                        ChartSettingsMenu {}
                    }
                    model: chartModel
                }

                // Repeaters sit in positioners: Qt 6.4's layouts can read a delegate the Repeater
                // already freed when the model changes during a layout pass.
                Column {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: dash.tileLines
                        Row {
                            id: line
                            required property var modelData
                            // Tiles of a line share the tallest one's height.
                            readonly property real tallest: {
                                let height = 0
                                for (let i = 0; i < tiles.count; ++i) {
                                    const tile = tiles.itemAt(i)
                                    if (tile) height = Math.max(height, tile.implicitHeight)
                                }
                                return height
                            }
                            spacing: 8
                            Repeater {
                                id: tiles
                                model: line.modelData.tiles
                                Tile {
                                    objectName: "tile"
                                    required property var modelData
                                    info: modelData
                                    width: dash.columnWidth(figures.width, line.modelData.columns)
                                    height: line.tallest
                                }
                            }
                        }
                    }
                }

                FunnelSourcesTable {
                    id: funnelTable
                    objectName: "funnelSourcesTable"
                    visible: dash.showsDashboard && table.hasTable
                    Layout.fillWidth: true
                    viewport: scroller
                    accessory: Component { TableColumnsMenu { compact: true } }
                }
                DashboardSkeleton {
                    visible: dash.sourcesSkeleton
                    Layout.fillWidth: true
                    tiles: 0
                    rows: 8
                }
                // Older dashboards carry only the simple sources table.
                Card {
                    visible: dash.showsDashboard && simpleSources.available
                    Layout.fillWidth: true
                    SourcesTable {
                        id: simpleSources
                        objectName: "simpleSourcesTable"
                        width: parent.width
                    }
                }
                DashboardSkeleton {
                    objectName: "dashboardSkeleton"
                    visible: dash.showsSkeleton
                    Layout.fillWidth: true
                    tiles: dash.skeletonTiles
                    rows: dash.skeletonRows
                }
            }
        }

        LoadingPulse {
            objectName: "loadingPulse"
            anchors.fill: parent
            visible: opacity > 0
            opacity: dash.reloading ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        }
    }

    // Footer
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Text {
            objectName: "updateText"
            visible: dash.showsUpdateTime
            text: dash.updateText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.muted
            wrapMode: Text.NoWrap
            HoverHandler { id: statusHover }
            PlainToolTip {
                visible: statusHover.hovered
                text: dash.updateToolTip
            }
        }
        PillButton {
            visible: view.readyVersion !== ""
            text: "Update ready · Restart"
            toolTip: "Version " + view.readyVersion + " is downloaded; it also installs when you close this popup"
            onClicked: view.installUpdate()
        }
        Item { Layout.fillWidth: true }
        PillButton {
            text: "Dashboard"
            onClicked: dash.openDashboard()
        }
        PillButton {
            objectName: "hideDataButton"
            symbol: HiddenData.eyeSymbol(dash.hideData)
            toolTip: HiddenData.eyeToolTip(dash.hideData)
            onClicked: dash.toggleHideData()
        }
        SettingsButton {
            objectName: "settingsButton"
            symbol: "gearshape"
            toolTip: "Settings"
            toggle: view.toggleSettings
        }
        PillButton {
            text: "Quit"
            onClicked: AppState.quit()
        }
        PillButton {
            objectName: "refreshButton"
            symbol: "arrow.clockwise"
            toolTip: "Refresh"
            enabled: !dash.loading
            onClicked: dash.refresh()
        }
        Shortcut {
            sequence: "Ctrl+R"
            enabled: !dash.loading
            onActivated: dash.refresh()
        }
    }
}

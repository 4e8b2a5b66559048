import QtQuick
import Marlowfin.App
import Marlowfin.Views

// The popup's root view: the dashboard page and the settings page in one place, sized by PopupFrame.
Item {
    id: root
    property Popover popover: Popover { popoverBottom: PopoverRoom.bottom }
    property PopupFrame frame: PopupFrame { target: root.popover.target }

    focus: true
    // An open popover holds the focus and takes Escape for itself; once it closes the keys come back here.
    Keys.onEscapePressed: popover.showingSettings ? popover.toggleSettings() : popover.cancel()
    Window.onActiveFocusItemChanged: {
        if (Window.activeFocusItem === Window.contentItem) root.forceActiveFocus()
    }

    Rectangle {
        id: panel
        width: root.frame.displayed.width
        height: root.frame.displayed.height
        radius: 12
        color: Theme.background
        clip: true

        // Dashboard page: the sign-in screen or the dashboard, handed over with a short cross-fade.
        PageSlot {
            id: dashboardSlot
            x: 16
            y: 16
            width: root.popover.mainWidth - 32
            height: dashboardPage.implicitHeight
            shown: !root.popover.showingSettings
            edge: -1

            Item {
                id: dashboardPage
                width: parent.width
                implicitHeight: AppState.connected ? dashboard.implicitHeight : connect.implicitHeight
                onImplicitHeightChanged: root.popover.dashboardHeight = implicitHeight
                Component.onCompleted: root.popover.dashboardHeight = implicitHeight

                PageSlot {
                    width: parent.width
                    height: AppState.connected ? 0 : connect.implicitHeight
                    shown: !AppState.connected
                    edge: 0
                    clip: true
                    ConnectView {
                        id: connect
                        objectName: "connectView"
                        width: parent.width
                        toggleSettings: () => root.popover.toggleSettings()
                    }
                }
                PageSlot {
                    width: parent.width
                    height: AppState.connected ? dashboard.implicitHeight : 0
                    shown: AppState.connected
                    edge: 0
                    clip: true
                    DashboardPage {
                        id: dashboard
                        objectName: "dashboardPage"
                        width: parent.width
                        toggleSettings: () => root.popover.toggleSettings()
                    }
                }
            }
        }

        Loader {
            x: 16
            y: 16
            width: 488
            active: root.popover.settingsBuilt || root.popover.showingSettings
            sourceComponent: PageSlot {
                width: 488
                height: settings.implicitHeight
                shown: root.popover.showingSettings
                edge: 1
                SettingsPanel {
                    id: settings
                    objectName: "settingsPage"
                    width: parent.width
                    toggleSettings: () => root.popover.toggleSettings()
                    onImplicitHeightChanged: root.popover.settingsHeight = implicitHeight
                    Component.onCompleted: root.popover.settingsHeight = implicitHeight
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.color: Qt.rgba(1, 1, 1, 0.08)
            border.width: 1
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Marlowfin.Views

// The popup's settings page: five tabs signed in; signed out, the account and general settings.
ColumnLayout {
    id: panel
    property var toggleSettings: function () {}
    property SettingsModel model: SettingsModel {}
    // The selected tab's content, whose measured height sizes the popup.
    readonly property Item currentTab: {
        switch (model.tab) {
        case "Menu bar": return menuBarTab
        case "Data": return dataTab
        case "Alerts": return alertsTab
        case "Account": return accountTab
        default: return generalTab
        }
    }
    spacing: 16
    // The alert switches load ahead, and the permission may have changed since the panel last showed.
    onVisibleChanged: if (visible && model.connected) NotificationsSettingsState.shown()

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        PillButton {
            objectName: "settingsBackButton"
            symbol: "chevron.left"
            toolTip: "Back"
            onClicked: panel.toggleSettings()
        }
        Text {
            text: "Settings"
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.foreground
        }
        Item { Layout.fillWidth: true }
    }

    SettingsTabBar {
        objectName: "settingsTabBar"
        visible: panel.model.connected
        Layout.fillWidth: true
        model: panel.model
    }

    Item {
        objectName: "settingsTabContent"
        visible: panel.model.connected
        Layout.fillWidth: true
        Layout.preferredHeight: visible ? panel.currentTab.implicitHeight : 0

        GeneralSettings {
            id: generalTab
            objectName: "generalTab"
            width: parent.width
            visible: panel.currentTab === this
            title: "General"
            model: panel.model
        }
        MenuBarSettings {
            id: menuBarTab
            objectName: "menuBarTab"
            width: parent.width
            visible: panel.currentTab === this
            title: "Menu bar"
            model: panel.model
        }
        DataSettings {
            id: dataTab
            objectName: "dataTab"
            width: parent.width
            visible: panel.currentTab === this
            title: "Data"
            model: panel.model
        }
        NotificationsSettings {
            id: alertsTab
            objectName: "alertsTabContent"
            width: parent.width
            visible: panel.currentTab === this
        }
        AccountSettings {
            id: accountTab
            objectName: "accountTab"
            width: parent.width
            visible: panel.currentTab === this
            title: "Account"
            model: panel.model
        }
    }

    // Signed out: no tabs, the account (with the server field) above the general settings.
    AccountSettings {
        objectName: "signedOutAccount"
        visible: !panel.model.connected
        Layout.fillWidth: true
        title: "Account"
        model: panel.model
    }
    GeneralSettings {
        objectName: "signedOutGeneral"
        visible: !panel.model.connected
        Layout.fillWidth: true
        title: "General"
        model: panel.model
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Item { Layout.fillWidth: true }
        PillButton {
            objectName: "settingsQuitButton"
            text: "Quit"
            onClicked: AppState.quit()
        }
        SettingsButton {
            objectName: "settingsDoneButton"
            text: "Done"
            toggle: panel.toggleSettings
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Marlowfin.Views

// The date range and the accounts behind the line and the popup.
SettingsSection {
    id: data
    property SettingsModel model
    note: "Applies to the menu bar line and this popup."

    SettingsRow {
        label: "Date range"
        SettingsPicker {
            objectName: "dateRangePicker"
            Layout.preferredWidth: 180
            model: data.model.dateRangeOptions
            current: data.model.dateRangeIndex
            onPicked: index => data.model.pickDateRange(index)
        }
    }
    Rectangle {
        visible: data.model.showScope
        width: parent ? parent.width : 0
        height: 1
        color: Theme.border
    }
    Text {
        visible: data.model.showScope
        text: "Platforms and ad accounts"
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.foreground
    }
    // Built only while the tab shows: an organisation can have many accounts, each a row.
    Loader {
        active: data.model.showScope && data.visible
        visible: data.model.showScope
        width: parent ? parent.width : 0
        sourceComponent: ScopePicker {}
    }
}

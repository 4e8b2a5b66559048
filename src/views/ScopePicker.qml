import QtQuick
import QtQuick.Layouts
import Marlowfin.Views

// The settings' check boxes for platforms and ad accounts; each box shows its own choice only.
ColumnLayout {
    spacing: 6

    AccountsModel {
        id: accounts
        picker: true
    }

    // In a positioner, not directly in the layout (see DashboardView).
    Column {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: accounts.rows
            CheckRow {
                required property var modelData
                x: modelData.kind === 3 ? 20 : 0
                width: parent.width - x
                leftPadding: 0
                topPadding: 0
                bottomPadding: 0
                label: modelData.label
                checked: modelData.checked
                medium: modelData.medium
                onClicked: {
                    if (modelData.kind === 2)
                        accounts.togglePlatform(modelData.id)
                    else
                        accounts.toggleAccount(modelData.id)
                }
            }
        }
    }
}

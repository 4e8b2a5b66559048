import QtQuick
import Marlowfin.Views

// Flips between the dashboard and the settings page.
PillButton {
    // The popup's page switch; set by the container.
    property var toggle: function () {}
    onClicked: toggle()
}

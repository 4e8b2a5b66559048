import QtQuick
import Marlowfin.Views

// The dashboard page on the popup's background, as the popup lays it out.
Rectangle {
    property alias page: page
    width: 520
    height: Math.max(page.implicitHeight + 32, minimumHeight)
    property real minimumHeight: 0
    color: Theme.background

    DashboardView {
        id: page
        objectName: "dashboardView"
        x: 16
        y: 16
        width: 488
    }
}

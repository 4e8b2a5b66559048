import QtQuick
import Marlowfin.Views

// The signed-in page of the popup.
DashboardView {
    property UpdateState updates: UpdateState {}
    readyVersion: updates.readyVersion
    onInstallUpdate: updates.installNow()
}

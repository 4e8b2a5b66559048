import QtQuick
import Marlowfin.Views

// The signed-in page of the popup.
DashboardView {}

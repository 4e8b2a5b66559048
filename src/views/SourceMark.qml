import QtQuick
import Marlowfin.Views

// A source row's logo, or its channel's symbol when it has none. A logo that has not loaded (or
// failed to) leaves the square empty.
Item {
    id: mark
    property string channel
    property string rowId
    property string logo
    property url url
    property real size: 13
    property color mutedColor: Theme.muted
    property color foregroundColor: Theme.foreground
    readonly property string symbol: SourceMarkSymbol.of(rowId, channel)
    implicitWidth: size
    implicitHeight: size

    Glyph {
        objectName: "sourceMarkSymbol"
        anchors.centerIn: parent
        visible: mark.url.toString() === "" && mark.symbol !== ""
        symbol: mark.symbol
        font.pixelSize: Math.max(1, mark.size - 3)
        color: mark.mutedColor
    }
    RemoteImage {
        objectName: "sourceMarkLogo"
        anchors.fill: parent
        visible: mark.url.toString() !== ""
        url: mark.url
        templateRendering: SourceMarkSymbol.templateRendering(mark.logo)
        tint: mark.foregroundColor
    }
}

import QtQuick
import Marlowfin.Views

// One symbol from the Material Design icons font, by its symbol name.
Text {
    property string symbol
    text: Symbols.glyph(symbol)
    font.family: Symbols.fontFamily
    font.pixelSize: 14
    color: Theme.foreground
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}

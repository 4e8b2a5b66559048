import QtQuick
import QtQuick.Controls.Basic

// A tooltip that shows its text as typed. The stock one guesses at rich text, and the names it shows
// come from the service: one that looks like markup could make the view fetch images.
ToolTip {
    id: tip
    delay: 600
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}

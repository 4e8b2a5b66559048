import QtQuick 2.15
import org.kde.plasma.core 2.0 as PlasmaCore

// Plasma's label takes the theme's font and text colour.
Text {
    color: PlasmaCore.Theme.textColor
}

import QtQuick

// The timing of a page or view coming in (`shown`) or going out.
SequentialAnimation {
    property bool shown: true
    PauseAnimation { duration: shown ? 100 : 0 }
    NumberAnimation { duration: shown ? 240 : 100; easing.type: shown ? Easing.OutQuad : Easing.InQuad }
}

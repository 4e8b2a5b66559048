import QtQuick

// One of the popup's two pages. A hidden page stays built (its state survives) but is see-through,
// shifted 16 points toward its edge and out of reach; once faded out it is not visible at all, so
// screen readers and Tab skip it and its animations rest. Appearing eases out over 0.24 s after 0.1 s;
// leaving eases in over 0.1 s.
Item {
    id: slot
    property bool shown: true
    property int edge: -1 // -1 leading, 1 trailing, 0 none

    opacity: shown ? 1 : 0.001
    visible: shown || opacity > 0.01
    enabled: shown
    Accessible.ignored: !shown
    transform: Translate {
        id: shift
        x: slot.shown ? 0 : 16 * slot.edge
        Behavior on x { PageMotion { shown: slot.shown } }
    }
    Behavior on opacity { PageMotion { shown: slot.shown } }
}

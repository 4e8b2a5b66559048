import QtQml 2.15

// Plasma's data source as the widget uses the "executable" engine: the test plays the commands'
// answers through `newData`.
QtObject {
    property string engine
    property var connectedSources: []
    property int interval: 0

    signal newData(string sourceName, var data)

    function connectSource(source) {
        if (connectedSources.indexOf(source) < 0)
            connectedSources = connectedSources.concat([source])
    }

    function disconnectSource(source) {
        connectedSources = connectedSources.filter(function (s) { return s !== source })
    }
}

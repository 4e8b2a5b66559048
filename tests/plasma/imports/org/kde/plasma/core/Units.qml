pragma Singleton
import QtQml 2.15

QtObject {
    readonly property int smallSpacing: 4
    readonly property int largeSpacing: 16
    readonly property QtObject iconSizes: QtObject {
        readonly property int small: 16
        readonly property int smallMedium: 22
        readonly property int medium: 32
    }
}

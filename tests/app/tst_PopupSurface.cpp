#include "app/PopupSurface.h"

#include <QTest>

class tst_PopupSurface : public QObject {
    Q_OBJECT

private slots:
    // Wayland compositors place top-level windows themselves and set no window opacity; sway tiles a
    // window unless its size is fixed.
    void dependsOnTheWindowingSystem_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("wayland");
        QTest::newRow("X11") << "xcb" << false;
        QTest::newRow("Wayland") << "wayland" << true;
        QTest::newRow("Wayland through EGL") << "wayland-egl" << true;
        QTest::newRow("offscreen") << "offscreen" << false;
    }

    void dependsOnTheWindowingSystem()
    {
        QFETCH(QString, platform);
        QFETCH(bool, wayland);
        const PopupSurface surface = PopupSurface::forPlatform(platform);
        QCOMPARE(surface.placeable, !wayland);
        QCOMPARE(surface.fades, !wayland);
        QCOMPARE(surface.fixedSize, wayland);
        // Never a window with a frame, nor one that shows in the task bar.
        QVERIFY(surface.flags.testFlags(Qt::Tool | Qt::FramelessWindowHint));
    }
};

QTEST_APPLESS_MAIN(tst_PopupSurface)
#include "tst_PopupSurface.moc"

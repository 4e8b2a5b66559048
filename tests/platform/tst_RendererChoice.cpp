/*
 * Runs a table of facts about a machine through RendererChoice::preferSoftware and compares the
 * answers. Hardware drawing is expected only where a render node and direct rendering are both
 * there and neither of the two driver settings asks for software.
 */
#include "platform/RendererChoice.h"

#include <QTest>

using Facts = RendererChoice::Facts;

class tst_RendererChoice : public QObject {
    Q_OBJECT

private slots:
    void preferSoftware_data()
    {
        QTest::addColumn<bool>("renderNode");
        QTest::addColumn<bool>("directRendering");
        QTest::addColumn<QString>("alwaysSoftware");
        QTest::addColumn<QString>("galliumDriver");
        QTest::addColumn<bool>("software");
        // The base case: the other rows each change one fact of it.
        QTest::newRow("a graphics card on a desktop") << true << true << "" << "" << false;
        QTest::newRow("no render device (a virtual machine, a container)") << false << true << "" << "" << true;
        // Xvfb and remote X servers offer no direct rendering, whatever the machine has.
        QTest::newRow("a display without DRI") << true << false << "" << "" << true;
        QTest::newRow("Mesa told to draw in software") << true << true << "1" << "" << true;
        QTest::newRow("Mesa told so in words") << true << true << "true" << "" << true;
        // A setting that is present but "0" means no, so testing it for being non-empty would be
        // wrong.
        QTest::newRow("Mesa told not to") << true << true << "0" << "" << false;
        QTest::newRow("llvmpipe asked for by name") << true << true << "" << "llvmpipe" << true;
        // The driver's name counts, not the fact that one is given.
        QTest::newRow("a hardware Gallium driver by name") << true << true << "" << "radeonsi" << false;
    }

    void preferSoftware()
    {
        QFETCH(bool, renderNode);
        QFETCH(bool, directRendering);
        QFETCH(QString, alwaysSoftware);
        QFETCH(QString, galliumDriver);
        QFETCH(bool, software);
        // The braces fill Facts by position. Two bools and two strings stand side by side, so
        // swapping either pair would still compile and turn the rows' meaning around.
        QCOMPARE(RendererChoice::preferSoftware({renderNode, directRendering, alwaysSoftware, galliumDriver}),
                 software);
    }
};

QTEST_GUILESS_MAIN(tst_RendererChoice)
#include "tst_RendererChoice.moc"

#include "platform/RendererChoice.h"

#include <QTest>

class tst_RendererChoice : public QObject {
    Q_OBJECT

private slots:
    void preferSoftware_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("no OpenGL") << "" << true;
        QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("softpipe") << "softpipe" << true;
        QTest::newRow("old swrast") << "Software Rasterizer" << true;
        QTest::newRow("SwiftShader") << "Google SwiftShader" << true;
        // Hardware drivers built on LLVM name it too; only the rasteriser's own name counts.
        QTest::newRow("Radeon") << "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)"
                                << false;
        QTest::newRow("Intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        QTest::newRow("VMware") << "SVGA3D; build: RELEASE;  LLVM;" << false;
        QTest::newRow("virgl") << "virgl (Mesa Intel(R) UHD Graphics 620)" << false;
    }

    void preferSoftware()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(RendererChoice::preferSoftware(renderer), software);
    }
};

QTEST_GUILESS_MAIN(tst_RendererChoice)
#include "tst_RendererChoice.moc"

#include "SandboxProcess.h"
#include "views/ImageCache.h"
#include "views/RemoteImage.h"

#include <QColor>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

// Logos as the dashboard shows them: fetched over HTTP from the service, then painted.
class tst_RemoteImage : public QObject {
    Q_OBJECT

    SandboxProcess m_sandbox;

    static QImage painted(RemoteImage &item)
    {
        QImage image(item.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        item.paint(&painter);
        return image;
    }

private slots:
    void initTestCase() { QVERIFY2(m_sandbox.isRunning(), qPrintable(m_sandbox.errorString())); }

    void loadsLogoFromService_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("platform logo")
            << QStringLiteral("/integrations/logos/facebook.svg") << QColor("#1877F2");
        QTest::newRow("another platform")
            << QStringLiteral("/integrations/logos/google-ads.svg") << QColor("#34A853");
        QTest::newRow("organisation icon")
            << QStringLiteral("/static/workspaces/org_northquay.svg") << QColor("#0F766E");
    }
    void loadsLogoFromService()
    {
        QFETCH(QString, path);
        QFETCH(QColor, fill);
        QNetworkAccessManager network;
        ImageCache cache(&network);
        RemoteImage item;
        item.setCache(&cache);
        item.setSize(QSizeF(32, 32));
        QSignalSpy ready(&item, &RemoteImage::readyChanged);

        const QUrl url = m_sandbox.url(path);
        item.setUrl(url);
        QVERIFY(!item.ready());
        QVERIFY(ready.wait());
        QVERIFY(item.ready());
        QCOMPARE(item.url(), url);
        QVERIFY(cache.cached(url).has_value());
        // The logo's own colour fills its background, clear of the letter in the middle.
        QCOMPARE(painted(item).pixelColor(6, 16).name(), fill.name());

        // A second item on the same address shows it at once, without another download.
        m_sandbox.clearRequests();
        RemoteImage again;
        again.setCache(&cache);
        again.setUrl(url);
        QVERIFY(again.ready());
        QVERIFY(m_sandbox.requests(path).isEmpty());
    }

    // An address the service does not know leaves the placeholder, and a later address still loads.
    void missingLogoKeepsPlaceholder()
    {
        QNetworkAccessManager network;
        ImageCache cache(&network);
        RemoteImage item;
        item.setCache(&cache);
        QSignalSpy finished(&cache, &ImageCache::finished);
        item.setUrl(m_sandbox.url(QStringLiteral("/integrations/logos/nobody.svg")));
        QVERIFY(finished.wait());
        QVERIFY(!item.ready());

        item.setUrl(m_sandbox.url(QStringLiteral("/integrations/logos/tiktok.svg")));
        QTRY_VERIFY(item.ready());
    }
};

QTEST_MAIN(tst_RemoteImage)
#include "tst_RemoteImage.moc"

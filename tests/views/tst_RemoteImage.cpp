#include "SandboxProcess.h"
#include "views/ImageCache.h"
#include "views/RemoteImage.h"

#include <QColor>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QRegularExpression>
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

    // Logos on the sandbox's host go out with the service's network.
    ImageCache serviceCache(QNetworkAccessManager &network)
    {
        return ImageCache(&network, &network, [this] { return m_sandbox.url(QStringLiteral("/")); }, {});
    }

    static bool clear(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() != 0) return false;
        return true;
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
        ImageCache cache = serviceCache(network);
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
        ImageCache cache = serviceCache(network);
        RemoteImage item;
        item.setCache(&cache);
        QSignalSpy finished(&cache, &ImageCache::finished);
        item.setUrl(m_sandbox.url(QStringLiteral("/integrations/logos/nobody.svg")));
        QVERIFY(finished.wait());
        QVERIFY(!item.ready());

        item.setUrl(m_sandbox.url(QStringLiteral("/integrations/logos/tiktok.svg")));
        QTRY_VERIFY(item.ready());
    }

    // A logo at an address the app may not fetch from keeps the placeholder.
    void refusedLogoKeepsPlaceholder()
    {
        QNetworkAccessManager network;
        ImageCache cache = serviceCache(network);
        RemoteImage item;
        item.setCache(&cache);
        item.setSize(QSizeF(16, 16));
        QSignalSpy finished(&cache, &ImageCache::finished);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Not loading the image")));
        item.setUrl(QUrl(QStringLiteral("http://cdn.example.net/logo.png")));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!item.ready());
        QVERIFY(clear(painted(item)));
    }

    // A logo whose download fails leaves its square clear, and the next view to ask downloads it again.
    void failedLogoIsTriedAgain()
    {
        const QString path = QStringLiteral("/integrations/logos/facebook.svg");
        QNetworkAccessManager network;
        ImageCache cache = serviceCache(network);
        m_sandbox.clearRequests();
        m_sandbox.injectFault({{"path", path}, {"status", 500}});

        RemoteImage failed;
        failed.setCache(&cache);
        failed.setSize(QSizeF(16, 16));
        QSignalSpy finished(&cache, &ImageCache::finished);
        failed.setUrl(m_sandbox.url(path));
        QVERIFY(finished.wait());
        QVERIFY(!failed.ready());
        QVERIFY(clear(painted(failed)));
        QVERIFY(!cache.cached(m_sandbox.url(path)));

        RemoteImage next;
        next.setCache(&cache);
        next.setUrl(m_sandbox.url(path));
        QTRY_VERIFY(next.ready());
        QCOMPARE(m_sandbox.requests(path).size(), 2);
        QVERIFY(!failed.ready()); // the first view keeps its placeholder
    }

    // Views asking while a download runs share it, and its failure; the next ask starts afresh.
    void concurrentViewsShareOneDownload()
    {
        const QString path = QStringLiteral("/integrations/logos/google-ads.svg");
        QNetworkAccessManager network;
        ImageCache cache = serviceCache(network);
        m_sandbox.clearRequests();
        m_sandbox.injectFault({{"path", path}, {"status", 500}, {"held", true}});

        RemoteImage first, second;
        for (RemoteImage *item : {&first, &second}) {
            item->setCache(&cache);
            item->setSize(QSizeF(16, 16));
            item->setUrl(m_sandbox.url(path));
        }
        QTRY_COMPARE(m_sandbox.requests(path).size(), 1);
        QSignalSpy finished(&cache, &ImageCache::finished);
        m_sandbox.releaseHeld();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!first.ready() && !second.ready());
        QVERIFY(clear(painted(first)) && clear(painted(second)));
        QCOMPARE(m_sandbox.requests(path).size(), 1);

        RemoteImage third;
        third.setCache(&cache);
        third.setUrl(m_sandbox.url(path));
        QTRY_VERIFY(third.ready());
        QCOMPARE(m_sandbox.requests(path).size(), 2);
    }
};

QTEST_MAIN(tst_RemoteImage)
#include "tst_RemoteImage.moc"

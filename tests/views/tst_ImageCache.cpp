#include "views/ImageCache.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts the requests it starts; file addresses stand in for the service.
class CountingNetwork : public QNetworkAccessManager {
public:
    int requests = 0;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        ++requests;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

template <typename T> T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class tst_ImageCache : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QUrl write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(name));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

private slots:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("decoded");

        QImage red(4, 2, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            red.save(&buffer, "PNG");
        }
        QTest::newRow("png") << png << true;
        QTest::newRow("svg") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 20'>"
                                           "<rect width='10' height='20' fill='#00f'/></svg>")
                             << true;
        QTest::newRow("svg with an XML prolog")
            << QByteArray(
                   "<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>")
            << true;
        QTest::newRow("broken svg") << QByteArray("<svg><rect") << false;
        QTest::newRow("html error page") << QByteArray("<html><body>Not found</body></html>") << false;
        QTest::newRow("garbage") << QByteArray("\x01\x02\x03") << false;
    }
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, decoded);
        QCOMPARE(ImageCache::defaultDecode(bytes).has_value(), decoded);
    }

    // An SVG is drawn at a size fit for sharp scaling, keeping its shape.
    void svgIsDrawnLarge()
    {
        const auto image =
            ImageCache::defaultDecode("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 20'>"
                                      "<rect width='10' height='20' fill='#00f'/></svg>");
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(64, 128));
        QCOMPARE(image->pixelColor(32, 64), QColor(Qt::blue));
    }

    void loadsOnceAndShares()
    {
        QImage green(3, 3, QImage::Format_ARGB32);
        green.fill(Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        green.save(&buffer, "PNG");
        const QUrl url = write(QStringLiteral("logo.png"), png);

        CountingNetwork network;
        ImageCache cache(&network);
        QVERIFY(!cache.cached(url));

        // Two views asking at once share one download.
        auto first = cache.load(url);
        auto second = cache.load(url);
        const auto a = run(std::move(first));
        const auto b = run(std::move(second));
        QVERIFY(a && b);
        QCOMPARE(a->pixelColor(1, 1), QColor(Qt::green));
        QCOMPARE(network.requests, 1);

        // Later asks come from memory.
        QVERIFY(cache.cached(url));
        QVERIFY(run(cache.load(url)));
        QCOMPARE(network.requests, 1);
    }

    void failuresAreNotKept()
    {
        CountingNetwork network;
        ImageCache cache(&network);
        const QUrl missing = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.png")));
        QVERIFY(!run(cache.load(missing)));
        QVERIFY(!cache.cached(missing));

        const QUrl junk = write(QStringLiteral("junk.png"), "not an image");
        QVERIFY(!run(cache.load(junk)));
        QVERIFY(!cache.cached(junk));
        // A later view tries again.
        QVERIFY(!run(cache.load(junk)));
        QCOMPARE(network.requests, 3);
    }
};

QTEST_MAIN(tst_ImageCache)
#include "tst_ImageCache.moc"

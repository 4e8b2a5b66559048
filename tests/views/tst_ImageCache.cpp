/*
 * Checks how logos are fetched, decoded and kept by ImageCache, and which of two network managers
 * each address may use. A typical test registers an answer on a local LogoHost, builds a cache
 * with its own limits, waits for a load through run(), then looks at the image, at the requests
 * the host saw and at what the cache kept. Routing tests swap the real managers for ones that only
 * record addresses. The hosts and managers are shared by all tests, and only the request lists and
 * drop counters are reset in between, so each test serves its answers before it loads.
 */
#include "../support/UrlSamples.h"
#include "LogoHost.h"
#include "views/ImageCache.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Keeps the addresses it is asked for and fails each at once, so nothing leaves this computer.
class CountingNetwork : public QNetworkAccessManager {
public:
    // Holds the addresses as the cache asked for them, before they are swapped, so its size is the
    // number of requests sent through this manager.
    QList<QUrl> asked;

protected:
    // Every kind of request passes through this virtual, so none escapes the record. Qt has no
    // handler for the replacement scheme, so the base class still returns a real reply that ends
    // in an error, and the caller goes through its ordinary failure path.
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        asked.append(request.url());
        QNetworkRequest nowhere(request);
        nowhere.setUrl(QUrl(QStringLiteral("nowhere:")));
        return QNetworkAccessManager::createRequest(op, nowhere, data);
    }
};

// Spins an event loop until the task ends, so replies and timers keep arriving while the test
// waits. A task can only be moved, hence the parameter by value.
template <typename T> T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// One flat colour per logo lets a test tell by a single pixel which logo it got. PNG is lossless,
// so the colour compares exactly, and the default 3 × 3 size leaves pixel (1, 1) in the middle.
QByteArray png(const QColor &colour, QSize size = QSize(3, 3))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A BMP header claiming `width` × `height` pixels, with no pixels after it.
QByteArray bmpHeader(qint32 width, qint32 height)
{
    QByteArray bytes("BM");
    // Least significant byte first, as BMP wants it: 30000 is 0x7530 and goes out as 30 75 00 00.
    const auto put32 = [&bytes](quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
    };
    const auto put16 = [&bytes](quint16 value) {
        bytes.append(char(value & 0xff));
        bytes.append(char(value >> 8));
    };
    // The total file size: 14 bytes of file header and 40 of image header make 54, plus the 16
    // bytes appended at the end. It stays at 70 whatever size is claimed.
    put32(54 + 16);
    put32(0);
    put32(54);
    put32(40);
    put32(quint32(width));
    put32(quint32(height));
    put16(1);
    put16(24);
    // Six zero fields of four bytes complete the 40-byte image header: 4 + 4 + 4 + 2 + 2 + 24.
    for (int i = 0; i < 6; ++i)
        put32(0);
    // Exactly enough for a 2 × 2 image: a row of two 24-bit pixels takes 6 bytes, padded to 8, and
    // there are two rows. With any larger claim the data falls short.
    bytes.append(16, '\0');
    return bytes;
}

} // namespace

class tst_ImageCache : public QObject {
    Q_OBJECT

    // The service's own host, and another one on this computer.
    LogoHost m_service{QHostAddress(QStringLiteral("127.0.0.1"))};
    // A second address rather than a second port, because cookies are not kept apart by port: two
    // ports on one address would share the login cookie.
    LogoHost m_other{QHostAddress(QStringLiteral("127.0.0.2"))};
    // Handed to the cache first, as the network that carries the login; m_foreign comes second and
    // serves other hosts. Swapping the two would send foreign logos through the login's network.
    QNetworkAccessManager m_network;
    QNetworkAccessManager m_foreign;

    // The returned function captures this object, so a cache using it must not outlive the test
    // object. The caches here are locals of the test functions, which keeps that true.
    ImageCache::ServiceOrigin origin() const
    {
        return [this] { return m_service.url(QStringLiteral("/")); };
    }

private slots:
    // A failure here stops the whole run, so no later test has to cope with a host that is not
    // listening.
    void initTestCase()
    {
        QVERIFY(m_service.isListening());
        QVERIFY2(m_other.isListening(), "127.0.0.2 must be a loopback address");
    }

    // Runs before every test function and every data row, so the exact request and drop counts
    // below cover one row only. Served answers are not cleared here.
    void init()
    {
        m_service.requests.clear();
        m_other.requests.clear();
        m_service.dropped = m_other.dropped = 0;
    }

    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("decoded");

        QTest::newRow("png") << png(Qt::red, QSize(4, 2)) << true;
        QTest::newRow("svg") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 20'>"
                                           "<rect width='10' height='20' fill='#00f'/></svg>")
                             << true;
        QTest::newRow("svg with an XML prolog")
            << QByteArray(
                   "<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>")
            << true;
        QTest::newRow("broken svg") << QByteArray("<svg><rect") << false;
        // Starts with a tag just as an SVG does, so looking like markup must not be enough to be
        // accepted.
        QTest::newRow("html error page") << QByteArray("<html><body>Not found</body></html>") << false;
        QTest::newRow("garbage") << QByteArray("\x01\x02\x03") << false;
        QTest::newRow("bmp of a sane size") << bmpHeader(2, 2) << true;
        // Would take gigabytes once decoded: refused on its header.
        QTest::newRow("bmp claiming 30000 × 30000") << bmpHeader(30000, 30000) << false;
        // A height of 1 keeps the number of pixels small, so this row is about the length of one
        // side and not about the area.
        QTest::newRow("bmp wider than a logo gets") << bmpHeader(LogoDecoder::maxSide + 1, 1) << false;
        QTest::newRow("gif whose screen is wider than a logo gets")
            << QByteArray::fromBase64("R0lGODlhA+MCAPAAAAAA/wAAACH5BAAAAAAALAAAAAADAAIAAAIChF8AOw==")
            << false;
        // A complete image in a format Qt itself can read, refused all the same: the decoder must
        // accept fewer formats than Qt does.
        QTest::newRow("portable pixmap") << QByteArray("P1\n2 2\n0 1\n1 0\n") << false;
    }
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, decoded);
        QCOMPARE(LogoDecoder::decode(bytes).has_value(), decoded);
    }

    // An SVG is drawn at a size fit for sharp scaling, keeping its shape.
    void svgIsDrawnLarge()
    {
        const auto image = LogoDecoder::decode("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 20'>"
                                               "<rect width='10' height='20' fill='#00f'/></svg>");
        QVERIFY(image);
        // The 10 × 20 view box is scaled by 6.4 on both sides, which keeps its 1:2 shape.
        QCOMPARE(image->size(), QSize(64, 128));
        // The middle of the drawing, away from edges that smoothing could tint.
        QCOMPARE(image->pixelColor(32, 64), QColor(Qt::blue));
    }

    void loadsOnceAndShares()
    {
        m_service.serve("/logo.png", {png(Qt::green)});
        const QUrl url = m_service.url(QStringLiteral("/logo.png"));
        ImageCache cache(&m_network, &m_foreign, origin(), {});
        QVERIFY(!cache.cached(url));

        // Two views asking at once share one download.
        auto first = cache.load(url);
        // No event loop has run since the first call, so that download cannot have finished yet,
        // and this call has to join it rather than find its result in memory.
        auto second = cache.load(url);
        const auto a = run(std::move(first));
        const auto b = run(std::move(second));
        QVERIFY(a && b);
        QCOMPARE(a->pixelColor(1, 1), QColor(Qt::green));
        QCOMPARE(m_service.requests.size(), 1);

        // Later asks come from memory.
        QVERIFY(cache.cached(url));
        QVERIFY(run(cache.load(url)));
        // Still the one request from before, so the load just above did not reach the host.
        QCOMPARE(m_service.requests.size(), 1);
    }

    void failuresAreNotKept()
    {
        m_service.serve("/junk.png", {"not an image"});
        ImageCache cache(&m_network, &m_foreign, origin(), {});
        const QUrl missing = m_service.url(QStringLiteral("/missing.png"));
        QVERIFY(!run(cache.load(missing)));
        QVERIFY(!cache.cached(missing));

        const QUrl junk = m_service.url(QStringLiteral("/junk.png"));
        QVERIFY(!run(cache.load(junk)));
        QVERIFY(!cache.cached(junk));
        // A later view tries again.
        QVERIFY(!run(cache.load(junk)));
        // One request for the missing logo and two for the junk one. A remembered failure would
        // leave the count at 2.
        QCOMPARE(m_service.requests.size(), 3);
    }

    // Which network an address goes through, if any: the login's only for the service's own origin,
    // and plain http only to the service or to this computer.
    void routes_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("url");
        QTest::addColumn<ImageCache::Route>("route");
        using R = ImageCache::Route;
        const QString web = QStringLiteral("https://app.marlowfin.example");
        QTest::newRow("service logo") << web << "https://app.marlowfin.example/logos/a.svg" << R::Service;
        // 443 is the default port of https, so spelling it out must not make this another origin.
        QTest::newRow("service with its port spelled out")
            << web << "https://app.marlowfin.example:443/logos/a.svg" << R::Service;
        QTest::newRow("service host in capitals")
            << web << "https://APP.marlowfin.example/a.svg" << R::Service;
        QTest::newRow("sandbox service over http") << "http://127.0.0.1:8080"
                                                   << "http://127.0.0.1:8080/a.svg" << R::Service;
        QTest::newRow("another https host") << web << "https://cdn.example.net/a.png" << R::Foreign;
        QTest::newRow("sibling host") << web << "https://marlowfin.example/a.png" << R::Foreign;
        // The port is part of the origin, so this goes without the login, but being https it may
        // still load.
        QTest::newRow("service host on another port")
            << web << "https://app.marlowfin.example:8443/a.png" << R::Foreign;
        QTest::newRow("http elsewhere") << web << "http://cdn.example.net/a.png" << R::Refused;
        QTest::newRow("service host downgraded to http")
            << web << "http://app.marlowfin.example/a.png" << R::Refused;
        // Plain http to this computer only for a service that is on this computer too (the sandbox), and
        // only by a literal loopback address.
        const QString sandbox = QStringLiteral("http://127.0.0.1:8080");
        QTest::newRow("http on this computer") << web << "http://127.0.0.1:9000/a.png" << R::Refused;
        QTest::newRow("http to IPv6 loopback") << web << "http://[::1]:9000/a.png" << R::Refused;
        // Port 9000 is not the service's 8080, so this is not the service's origin. It is let
        // through because both addresses are literal loopback ones.
        QTest::newRow("sandbox: http on this computer")
            << sandbox << "http://127.0.0.1:9000/a.png" << R::Foreign;
        QTest::newRow("sandbox: http to IPv6 loopback") << sandbox << "http://[::1]:9000/a.png" << R::Foreign;
        // A name has to be resolved and could lead elsewhere, so it does not count as a literal
        // loopback address.
        QTest::newRow("sandbox: http to localhost") << sandbox << "http://localhost:9000/a.png" << R::Refused;
        QTest::newRow("sandbox: http elsewhere") << sandbox << "http://cdn.example.net/a.png" << R::Refused;
        QTest::newRow("http on the local network") << web << "http://192.168.1.20/a.png" << R::Refused;
        // The same host without credentials takes the foreign route, so the user and password
        // alone cause the refusal.
        QTest::newRow("credentials in the address")
            << web << "https://user:pw@cdn.example.net/a.png" << R::Refused;
        QTest::newRow("local file") << web << "file:///etc/passwd" << R::Refused;
        QTest::newRow("ftp") << web << "ftp://cdn.example.net/a.png" << R::Refused;
        QTest::newRow("data") << web << "data:image/png;base64,AAAA" << R::Refused;
        QTest::newRow("empty") << web << "" << R::Refused;
    }
    // Checks the decision twice: as the plain function gives it, and as a real load acts on it.
    void routes()
    {
        QFETCH(QString, service);
        QFETCH(QString, url);
        QFETCH(ImageCache::Route, route);
        QCOMPARE(ImageCache::route(QUrl(url), QUrl(service)), route);

        CountingNetwork withLogin, withoutLogin;
        ImageCache cache(&withLogin, &withoutLogin, [service] { return QUrl(service); }, {});
        // Must come before the load that logs the message. QTest fails a test whose expected
        // message never arrives, so this also proves that a refusal is logged, and it may be set
        // only for refused rows.
        if (route == ImageCache::Route::Refused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Not loading the image")));
        // Fails in every row, since both networks fail whatever they are asked. The result that
        // counts is which of them was asked; for a refused address neither may be.
        QVERIFY(!run(cache.load(QUrl(url))));
        QCOMPARE(withLogin.asked.size(), route == ImageCache::Route::Service ? 1 : 0);
        QCOMPARE(withoutLogin.asked.size(), route == ImageCache::Route::Foreign ? 1 : 0);
    }

    // Whatever the address, the login goes only to the service's own origin, and plain http only to a
    // literal loopback address while the service is on one too.
    void routesStayWhereAllowed_data()
    {
        QTest::addColumn<QUrl>("service");
        QTest::newRow("web") << QUrl(QStringLiteral("https://app.marlowfin.example"));
        QTest::newRow("sandbox") << QUrl(QStringLiteral("http://127.0.0.1:8080"));
    }

    // Sets the outer bounds for many address variants around the service's host, while routes()
    // pins the exact answer for chosen ones.
    void routesStayWhereAllowed()
    {
        QFETCH(QUrl, service);
        // QHostAddress parses numeric addresses only and looks nothing up, so "localhost" gives a
        // null address and counts as no literal.
        const auto literalLoopback = [](const QString &host) {
            const QHostAddress address(host);
            return !address.isNull() && address.isLoopback();
        };
        for (const QString &text : UrlSamples::around(service.host())) {
            const QUrl url(text);
            const ImageCache::Route route = ImageCache::route(url, service);
            const QString shown = text + QStringLiteral(" -> ") + QString::number(int(route));
            // Refusing never breaks the rule under test, so only addresses that are let through
            // need checking.
            if (route == ImageCache::Route::Refused) continue;
            QVERIFY2(url.userInfo().isEmpty(), qPrintable(shown));
            // The service route needs the same scheme, host and port. Missing ports are filled in
            // first: the web service counts as 443, while the sandbox names its 8080.
            if (route == ImageCache::Route::Service)
                QVERIFY2(url.scheme() == service.scheme() &&
                             url.host().compare(service.host(), Qt::CaseInsensitive) == 0 &&
                             url.port(url.scheme() == QLatin1String("https") ? 443 : 80) == service.port(443),
                         qPrintable(shown));
            else
                QVERIFY2(url.scheme() == QLatin1String("https") ||
                             (url.scheme() == QLatin1String("http") && literalLoopback(url.host()) &&
                              literalLoopback(service.host())),
                         qPrintable(shown));
        }
    }

    // The login cookie stays with the service: another host's logo goes out without it, also when
    // the service sends the client there, and what that host sets never joins the app's cookies.
    void loginCookieStaysWithTheService_data()
    {
        QTest::addColumn<bool>("redirected");
        QTest::newRow("logo on another host") << false;
        QTest::newRow("service logo moved to another host") << true;
    }
    void loginCookieStaysWithTheService()
    {
        QFETCH(bool, redirected);
        // A manager of its own, so the login cookies set here do not reach other tests through
        // m_network.
        QNetworkAccessManager network;
        // The manager owns the jar and deletes it, so the raw pointer is valid only as long as the
        // manager lives.
        auto *jar = new QNetworkCookieJar(&network);
        network.setCookieJar(jar);
        // The app's jar holds a login for both hosts; only the service may see it.
        for (LogoHost *host : {&m_service, &m_other})
            jar->setCookiesFromUrl({QNetworkCookie("login", "secret")}, host->url(QStringLiteral("/")));
        QNetworkAccessManager foreign;

        m_service.serve("/own.png", {png(Qt::blue)});
        m_other.serve("/theirs.png", {png(Qt::red), 200, {{"Set-Cookie", "tracker=1"}}});
        m_service.serve("/moved.png",
                        {{}, 302, {{"Location", m_other.url(QStringLiteral("/theirs.png")).toEncoded()}}});
        ImageCache cache(&network, &foreign, origin(), {});

        QVERIFY(run(cache.load(m_service.url(QStringLiteral("/own.png")))));
        // Shows that the login really is sent to the service. Without this, the check below that
        // the other host got no cookie could pass for the wrong reason.
        QCOMPARE(m_service.requests.last().headers.value("cookie"), QByteArray("login=secret"));

        const QUrl url = redirected ? m_service.url(QStringLiteral("/moved.png"))
                                    : m_other.url(QStringLiteral("/theirs.png"));
        const auto image = run(cache.load(url));
        QVERIFY(image);
        // Red is the other host's logo and blue the service's own, so in the redirected row this
        // proves the redirect was followed.
        QCOMPARE(image->pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(m_other.requests.size(), 1);
        QVERIFY(!m_other.requests.first().headers.contains("cookie"));

        // Each host still has just the login it started with, so the tracker cookie did not get
        // into the app's jar.
        for (LogoHost *host : {&m_service, &m_other}) {
            const QList<QNetworkCookie> kept = jar->cookiesForUrl(host->url(QStringLiteral("/")));
            QCOMPARE(kept.size(), 1);
            QCOMPARE(kept.first().name(), QByteArray("login"));
        }
        // The tracker cookie is not kept in the foreign network's jar either, so it could not go
        // out with a later logo.
        QVERIFY(foreign.cookieJar()->cookiesForUrl(m_other.url(QStringLiteral("/"))).isEmpty());
    }

    // A redirect cannot lead a logo where it may not go.
    void redirectToAPlainHttpHostIsRefused()
    {
        m_service.serve("/away.png", {{}, 301, {{"Location", "http://cdn.example.net/a.png"}}});
        // Records a wrongly followed redirect instead of letting it out to the network.
        CountingNetwork foreign;
        ImageCache cache(&m_network, &foreign, origin(), {});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Not loading the image")));
        QVERIFY(!run(cache.load(m_service.url(QStringLiteral("/away.png")))));
        QVERIFY(foreign.asked.isEmpty());
    }

    // Too big a body is dropped as soon as it shows, not once it has all arrived: each of these
    // answers is held open, so only the limit can end the download before its time runs out.
    void oversizedBodyIsDropped_data()
    {
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<int>("sent");
        // The 100 bytes sent are far below the limit of 65536, so only the announced 5 MiB can end
        // this download.
        QTest::newRow("announced larger than the limit") << qint64(5 * 1024 * 1024) << 100;
        QTest::newRow("announced larger, nothing sent yet") << qint64(5 * 1024 * 1024) << 0;
        // 70 KiB is 71680 bytes, past the limit of 65536, so here the bytes have to be counted as
        // they arrive.
        QTest::newRow("not announced, runs past the limit") << qint64(-2) << 70 * 1024;
        QTest::newRow("chunked, runs past the limit") << qint64(-3) << 70 * 1024;
    }
    void oversizedBodyIsDropped()
    {
        QFETCH(qint64, announced);
        QFETCH(int, sent);
        ImageCache::Limits limits;
        limits.maxBody = 64 * 1024;
        // Far longer than the download should take, so that the size limit ends it and not the
        // timeout; the expected message tells the two apart.
        limits.timeout = 60s;
        LogoHost::Answer answer;
        answer.body = QByteArray(sent, 'x');
        answer.announced = announced;
        answer.hold = true;
        m_service.serve("/huge.png", answer);
        ImageCache cache(&m_network, &m_foreign, origin(), limits);

        const QUrl url = m_service.url(QStringLiteral("/huge.png"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("larger than 65536 bytes$")));
        QVERIFY(!run(cache.load(url)));
        // The host notices the closed connection only when events are handled, so the count is
        // polled rather than read once.
        QTRY_COMPARE(m_service.dropped, 1);
        QVERIFY(!cache.cached(url));
    }

    // A logo just under the limit still loads.
    void bodyAtTheLimitLoads()
    {
        ImageCache::Limits limits;
        const QByteArray bytes = png(Qt::green, QSize(40, 40));
        // The limit equals the body's length exactly, so it is inclusive: a check that refused a
        // body of just this size would fail here.
        limits.maxBody = bytes.size();
        m_service.serve("/fits.png", {bytes});
        ImageCache cache(&m_network, &m_foreign, origin(), limits);
        QVERIFY(run(cache.load(m_service.url(QStringLiteral("/fits.png")))));
    }

    // A host that takes the request and never answers is given up on, and the next view asks again.
    void silentHostTimesOut()
    {
        LogoHost::Answer silent;
        silent.silent = true;
        m_service.serve("/slow.png", silent);
        ImageCache::Limits limits;
        limits.timeout = 200ms;
        ImageCache cache(&m_network, &m_foreign, origin(), limits);
        const QUrl url = m_service.url(QStringLiteral("/slow.png"));
        // The 200 in the message comes from the timeout set above, so the two have to change
        // together.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no answer within 200 ms$")));
        QVERIFY(!run(cache.load(url)));
        QTRY_COMPARE(m_service.dropped, 1);

        // Replaces the silent answer at the same address. The load after it succeeds only if the
        // timeout was not remembered as a result.
        m_service.serve("/slow.png", {png(Qt::green)});
        QVERIFY(run(cache.load(url)));
    }

    // The cache holds at most its count and its bytes, dropping the least recently used first.
    void staysWithinItsBounds_data()
    {
        QTest::addColumn<int>("maxEntries");
        QTest::addColumn<qint64>("maxBytes");
        // Each logo is 10 × 10 pixels of four bytes.
        QTest::newRow("by count") << 2 << qint64(1024 * 1024);
        // Two logos take 800 bytes and a third would make 1200, one more than the 1199 allowed.
        // The count limit of 100 is never reached.
        QTest::newRow("by bytes") << 100 << qint64(2 * 400 + 399);
    }
    void staysWithinItsBounds()
    {
        QFETCH(int, maxEntries);
        QFETCH(qint64, maxBytes);
        ImageCache::Limits limits;
        limits.maxEntries = maxEntries;
        limits.maxBytes = maxBytes;
        // Ignores the downloaded bytes and always gives a 400-byte image, so the byte limits can
        // be worked out exactly and the served text need not be an image.
        const auto decode = [](const QByteArray &) -> std::optional<QImage> {
            QImage image(10, 10, QImage::Format_ARGB32);
            image.fill(Qt::green);
            return image;
        };
        ImageCache cache(&m_network, &m_foreign, origin(), limits, decode);
        QList<QUrl> urls;
        for (const char *name : {"/a.png", "/b.png", "/c.png"}) {
            m_service.serve(name, {"pixels"});
            urls.append(m_service.url(QString::fromLatin1(name)));
        }
        QVERIFY(run(cache.load(urls[0])));
        QVERIFY(run(cache.load(urls[1])));
        // Asking is itself a use: it moves the first logo ahead of the second, so the third load
        // pushes out the second. Without this line the first would go.
        QVERIFY(cache.cached(urls[0])); // now the most recently used
        QVERIFY(run(cache.load(urls[2])));

        QCOMPARE(cache.size(), 2);
        QVERIFY(cache.bytes() <= maxBytes);
        QVERIFY(cache.cached(urls[0]));
        QVERIFY(!cache.cached(urls[1]));
        QVERIFY(cache.cached(urls[2]));

        // One too large to keep at all is still shown, and leaves the others be.
        ImageCache::Limits tiny = limits;
        // One byte less than a single logo needs, so the load must still return the image while
        // the cache stays empty.
        tiny.maxBytes = 399;
        ImageCache small(&m_network, &m_foreign, origin(), tiny, decode);
        QVERIFY(run(small.load(urls[0])));
        QCOMPARE(small.size(), 0);
    }
};

// Networking and the waiting in run() need an application object, which this macro creates before
// the tests start.
QTEST_MAIN(tst_ImageCache)
#include "tst_ImageCache.moc"

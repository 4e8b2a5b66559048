// The login's saved form, as the keyring hands it back (possibly damaged or written by someone else).
// What decodes must write back to the same cookies, and a jar restored from it holds only cookies
// that can be sent: named, for a domain, not expired.
#include "backend/CookieJar.h"
#include "backend/SecretStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkCookie>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Answers at once, so the jar's read completes before restore returns.
class SavedForm : public SecretStore {
public:
    explicit SavedForm(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{Status::Found, m_bytes}; }
    QCoro::Task<bool> write(QString, QByteArray) override { co_return true; }
    QCoro::Task<bool> remove(QString) override { co_return true; }

private:
    QByteArray m_bytes;
};

// Lets the checks see everything the jar holds.
class OpenJar : public CookieJar {
public:
    using CookieJar::CookieJar;
    using QNetworkCookieJar::allCookies;
};

[[noreturn]] void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.left(300).toPercentEncoding().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static std::unique_ptr<QCoreApplication> app(new QCoreApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QNetworkCookie> cookies = CookieJar::deserialize(bytes);
    for (const QNetworkCookie &cookie : cookies)
        if (cookie.name().isEmpty() || cookie.domain().isEmpty())
            fail("kept a cookie without name or domain", bytes);
    if (CookieJar::deserialize(CookieJar::serialize(cookies)) != cookies)
        fail("reads back differently", bytes);

    SavedForm store(bytes);
    OpenJar jar(&store);
    auto restoring = jar.ensureRestored();
    if (jar.reading()) fail("a read answered at once is still pending", bytes);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QNetworkCookie &cookie : jar.allCookies())
        if (!cookie.isSessionCookie() && cookie.expirationDate() <= now)
            fail("restored an expired cookie", bytes);
    // Every restored cookie of a host goes with a sign-out from it.
    for (const QNetworkCookie &cookie : jar.allCookies()) {
        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(cookie.domain().startsWith(QLatin1Char('.')) ? cookie.domain().mid(1) : cookie.domain());
        if (!url.isValid() || url.host().isEmpty()) continue;
        jar.removeCookiesFor(url);
        if (!jar.cookiesForUrl(url).isEmpty()) fail("a cookie outlived a sign-out", bytes);
    }
    // Saves wait on queued signals: let them finish while the jar is alive.
    if (!jar.settle(std::chrono::milliseconds(2000)))
        fail("a write that succeeds left changes unsaved", bytes);
    return 0;
}

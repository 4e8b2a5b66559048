/*
 * Fetches snapshot documents from the service and caches them in memory and on disk. revalidate()
 * derives a key from the scope, loads the cached copy, sends its version with the request, and
 * turns the answer (unchanged, a delta or a whole document) into the bytes it returns, storing
 * whatever is new. setScope() must have given a scope first, or there is no key. setScope() and
 * clear() raise m_generation, which makes a call that was waiting at the time throw instead of
 * returning or storing data of the earlier scope.
 */
#include "backend/SnapshotClient.h"

#include "backend/CookieJar.h"
#include "backend/PrivateFiles.h"
#include "backend/ServiceRequest.h"
#include "backend/SnapshotAnswer.h"
#include "backend/SnapshotError.h"
#include "backend/SnapshotPatch.h"
#include "records/APIError.h"
#include "records/CancellationError.h"
#include "records/DecodeError.h"
#include "records/JsonReader.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtConcurrent>
#include <algorithm>

// Created on the first call and not deleted, so the application's name must be set before: the
// cache directory and the settings profile are both worked out from it once.
SnapshotClient *SnapshotClient::shared()
{
    static SnapshotClient *instance = [] {
        auto *network = new QNetworkAccessManager;
        network->setTransferTimeout(ServiceRequest::sessionTimeoutMs);
        CookieJar::shared()->attach(network);
        const QString directory =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/snapshots");
        // The saved scope lives with the Store's settings, in the profile the application's name
        // picks (the demo runs under its own).
        auto *settings = PrivateFiles::settings(QStringLiteral("marlowfin"), QCoreApplication::applicationName());
        return new SnapshotClient(network, directory, settings);
    }();
    return instance;
}

// The directory is made absolute and clean because m_diskOrder compares paths as plain strings,
// and those built by file() must equal those from the directory listing.
SnapshotClient::SnapshotClient(QNetworkAccessManager *network, QString directory, QSettings *settings,
                               ServiceRequest::Limits limits, QObject *parent)
    : QObject(parent), m_network(network), m_settings(settings),
      m_directory(QDir::cleanPath(QDir(directory).absolutePath())), m_limits(limits)
{}

QByteArray SnapshotClient::serializeParams(const QJsonObject &params)
{
    // QJsonObject keeps its keys sorted and Qt never escapes "/".
    return QJsonDocument(params).toJson(QJsonDocument::Compact);
}

// The hash gives a fixed length of 64 hex digits and hides characters a file name cannot hold,
// such as the null character in each key.
QString SnapshotClient::fileName(const QString &key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".json");
}

std::optional<QString> SnapshotClient::key(const QString &kind, const QJsonObject &params,
                                           const std::optional<QString> &workspace) const
{
    if (!m_scope) return std::nullopt;
    QString prefix = *m_scope;
    // A workspace replaces what follows the first colon of the scope: "u1:orgA" with workspace
    // "orgB" gives "u1:orgB", and a scope without a colon gives ":orgB".
    if (workspace) {
        const qsizetype colon = m_scope->indexOf(QLatin1Char(':'));
        prefix = (colon < 0 ? QString() : m_scope->left(colon)) + QLatin1Char(':') + *workspace;
    }
    return prefix + QChar(0) + kind + QLatin1Char(':') + QString::fromUtf8(serializeParams(params));
}

QCoro::Task<SnapshotClient::Response> SnapshotClient::fetch(QUrl base, QString kind, QJsonObject params,
                                                            std::optional<QString> workspace,
                                                            std::optional<qint64> have)
{
    QUrl url = ServiceRequest::url(base, QStringLiteral("api/snapshot/") + kind);
    // Every value fully percent-encoded: the params hold "&", "=" and "+".
    QByteArray query = "p=" + QUrl::toPercentEncoding(QString::fromUtf8(serializeParams(params)));
    // Naming a version lets the service answer 304 or a delta; without it a whole document is
    // expected.
    if (have) query += "&have=" + QByteArray::number(*have);
    if (workspace) query += "&workspace=" + QUrl::toPercentEncoding(*workspace);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);

    QNetworkRequest request = ServiceRequest::make(url);
    request.setRawHeader("Accept", "application/json");
    // Qt's own cache is kept out, since revalidate() must see the service's 304 and ETag itself.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    auto performTask = ServiceRequest::perform(m_network, request, "GET", QByteArray(), "snapshot", m_limits);
    const ServiceRequest::Response answer = co_await performTask;
    Response response{answer.status, answer.body, std::nullopt, answer.sentNoCookie};
    if (answer.etag) {
        QString etag = QString::fromLatin1(*answer.etag);
        // A weak tag W/"b1.7" becomes "b1.7" with its quotes kept, the form revalidate() compares
        // with.
        if (etag.startsWith(QLatin1String("W/"))) etag.remove(0, 2);
        response.etag = etag;
    }
    co_return response;
}

QCoro::Task<QByteArray> SnapshotClient::revalidate(QUrl base, QString kind, QJsonObject params,
                                                   std::optional<QString> workspace)
{
    const std::optional<QString> cacheKey = key(kind, params, workspace);
    if (!cacheKey) throw SnapshotError::noScope();

    // Taken before the first suspension, so that a change during any later wait shows as a
    // different number.
    const int startedUnder = m_generation;
    // A client gone meanwhile counts as a change of scope.
    const QPointer<SnapshotClient> self(this);
    const std::optional<Stored> stored = load(*cacheKey);
    auto fetchTask = fetch(base, kind, params, workspace,
                                       stored ? std::optional<qint64>(stored->version) : std::nullopt);
    Response response = co_await fetchTask;

    bool etagRefetched = false; // a service that keeps answering a mismatched 304 gets one more try
    bool fullOnly = false;      // after a refused delta only a whole document will do
    // Each pass judges one response. At most three requests are sent: the first, one after a
    // mismatched 304, and one after a refused delta, since with fullOnly set the reader does not
    // ask for a refetch again.
    for (;;) {
        // Must come before any use of a member, because the client may have been deleted during
        // the wait.
        if (!self || m_generation != startedUnder) throw CancellationError();

        if (fullOnly && response.status != 200) throw SnapshotError::http(response.status);

        if (response.status == 304) {
            if (!stored) throw SnapshotError::http(304);
            // For build "b1" and version 7 the expected tag is "b1.7" in quotes. A 304 without a
            // tag is taken as a match; another tag means the service compared with something other
            // than the stored copy.
            const QString expected = QLatin1Char('"') + stored->build + QLatin1Char('.') +
                                     QString::number(stored->version) + QLatin1Char('"');
            if (!response.etag || *response.etag == expected) co_return stored->data;
            if (etagRefetched) throw SnapshotError::http(304);
            etagRefetched = true;
            auto fetchTask = fetch(base, kind, params, workspace, std::nullopt);
            response = co_await fetchTask;
            continue;
        }

        if (response.status == 401) {
            APIError error(QStringLiteral("Not signed in"), 401);
            error.sentNoCookie = response.sentNoCookie;
            throw error;
        }
        if (response.status == 404) throw SnapshotError::notFound();
        if (response.status != 200) throw SnapshotError::http(response.status);

        // Parsing and patching a large document is pure work on copies: off the main thread.
        // (The future is named: GCC 12 destroys temporaries of a co_await expression twice.)
        QFuture<SnapshotAnswer> reading = QtConcurrent::run(&SnapshotAnswer::read, response.body, stored, fullOnly,
                                                            *cacheKey, m_limits.maxBodyBytes);
        const SnapshotAnswer answer = co_await reading;
        // Checked again, since the scope can also change while the worker thread reads the body.
        if (!self || m_generation != startedUnder) throw CancellationError();
        switch (answer.outcome) {
        case SnapshotAnswer::Outcome::InvalidJson:
            throw answer.decodeError;
        case SnapshotAnswer::Outcome::BadBody:
            throw SnapshotError::badBody();
        case SnapshotAnswer::Outcome::Refetch: {
            fullOnly = true;
            auto fetchTask = fetch(base, kind, params, workspace, std::nullopt);
            response = co_await fetchTask;
            continue;
        }
        case SnapshotAnswer::Outcome::Document:
            break;
        }

        const Stored &fresh = answer.stored;
        // From here on load() treats entries of other builds as missing, so they are fetched whole
        // and not patched.
        m_knownBuild = fresh.build;
        remember(fresh);
        save(fresh);
        co_return fresh.data;
    }
}

// Looks in memory, then on disk, and marks the entry as most recently used in both orders. Until a
// first document sets m_knownBuild, entries of any build are accepted.
std::optional<SnapshotClient::Stored> SnapshotClient::load(const QString &key)
{
    if (auto hit = m_memory.constFind(key); hit != m_memory.constEnd()) {
        if (m_knownBuild && *m_knownBuild != hit->build) return std::nullopt;
        // A copy, because remember() changes m_memory and may invalidate the iterator.
        Stored stored = *hit;
        remember(stored);
        if (m_diskOrder) {
            const QString path = file(key);
            // A path that is not listed is not added: its file may have been pruned or never
            // written.
            if (m_diskOrder->removeAll(path) > 0) m_diskOrder->append(path);
        }
        return stored;
    }

    const QString path = file(key);
    QFile source(path);
    // A whole answer's document in Base64, with room for the key, the other fields and a document that
    // came out a little longer when written back compactly.
    const qint64 maxFileBytes = m_limits.maxBodyBytes / 3 * 4 + 1024 * 1024;
    if (!source.open(QIODevice::ReadOnly) || source.size() > maxFileBytes) return std::nullopt;
    // Asking for one byte more than allowed reveals a file that grew after its size was checked.
    const QByteArray bytes = source.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes) return std::nullopt;
    std::optional<Stored> stored = Stored::fromFile(bytes);
    // The file's name is just a hash, so the key inside must confirm that it is the entry asked
    // for.
    if (!stored || stored->key != key || (m_knownBuild && *m_knownBuild != stored->build))
        return std::nullopt;
    remember(*stored);
    retainFile(path);
    return stored;
}

// The order list runs from least to most recently used and holds each key once. With a limit of 2,
// storing a, b, a, c drops b.
void SnapshotClient::remember(const Stored &stored)
{
    m_memory.insert(stored.key, stored);
    m_memoryOrder.removeAll(stored.key);
    m_memoryOrder.append(stored.key);
    while (m_memoryOrder.size() > memoryLimit)
        m_memory.remove(m_memoryOrder.takeFirst());
}

void SnapshotClient::save(const Stored &stored)
{
    // Failures leave the entry in memory only. The documents are the user's figures: readable by the
    // user alone, also when an earlier run left the folder or a file open to others.
    if (!QDir().mkpath(m_directory) ||
        !QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return;
    const QString path = file(stored.key);
    // The data goes to a temporary file that replaces the old one at commit(), so a failed write
    // leaves the earlier file whole. Permissions are narrowed before the first byte is written.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) || !target.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return;
    const QByteArray bytes = stored.toFile();
    if (target.write(bytes) != bytes.size() || !target.commit()) return;
    retainFile(path);
}

QString SnapshotClient::file(const QString &key) const
{
    return QDir(m_directory).filePath(fileName(key));
}

void SnapshotClient::retainFile(const QString &path)
{
    // The first call lists the folder by modification time, so files of earlier runs count towards
    // the limit too. The list may already hold the given path, which is why it is removed before
    // being appended.
    if (!m_diskOrder) {
        QFileInfoList entries = QDir(m_directory).entryInfoList({QStringLiteral("*.json")}, QDir::Files);
        std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
            return a.lastModified() < b.lastModified(); // unreadable dates are invalid, which sort first
        });
        QStringList order;
        for (const QFileInfo &entry : entries)
            order.append(entry.absoluteFilePath());
        m_diskOrder = order;
    }
    m_diskOrder->removeAll(path);
    m_diskOrder->append(path);
    while (m_diskOrder->size() > diskLimit)
        QFile::remove(m_diskOrder->takeFirst());
}

// Cached entries stay, as their keys contain the scope they belong to. A null scope leaves the
// saved one in the settings; clear() removes it.
void SnapshotClient::setScope(const std::optional<QString> &scope)
{
    // The Store sets the scope on every change of user or organisation; an unchanged one voids nothing.
    if (scope == m_scope) return;
    ++m_generation;
    m_scope = scope;
    if (scope) m_settings->setValue(scopeKey, *scope);
}

std::optional<QString> SnapshotClient::savedScope() const
{
    const QVariant saved = m_settings->value(scopeKey);
    if (!saved.isValid()) return std::nullopt;
    return saved.toString();
}

void SnapshotClient::forget(const QString &key)
{
    m_memory.remove(key);
    m_memoryOrder.removeAll(key);
    const QString path = file(key);
    // Without a list there is nothing to update: a later listing will not find the deleted file.
    if (m_diskOrder) m_diskOrder->removeAll(path);
    QFile::remove(path);
}

void SnapshotClient::clear()
{
    // Raised so that a waiting revalidate() throws and does not write its document back after the
    // wipe.
    ++m_generation;
    m_scope.reset();
    m_knownBuild.reset();
    m_memory.clear();
    m_memoryOrder.clear();
    // The next retainFile() lists the folder afresh, and save() creates it again when needed.
    m_diskOrder.reset();
    m_settings->remove(scopeKey);
    QDir(m_directory).removeRecursively();
}

/*
 * Keeps the program up to date: a check fetches the feed, picks a newer item, streams its file
 * next to the program, verifies it and installs it when the app is idle or the user asks. Control
 * passes from check() through download(), finishDownload() and becomeReady() to installNow(),
 * mostly by way of network signals. `m_checking` and `m_download` allow one run at a time, while
 * `m_readyFile` and `m_readyVersion` describe a verified file that waits for installation.
 * Outcomes reach the interface as a note.
 */
#include "settings/Updater.h"

#include "BuildConfig.h"
#include "backend/LoopbackHost.h"
#include "backend/ReplyLimit.h"
#include "records/Failure.h"
#include "settings/AppcastItem.h"
#include "settings/FileSwapInstaller.h"
#include "settings/InstallLocation.h"
#include "settings/InstalledProgram.h"
#include "settings/UpdateSignature.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

// A download in flight: hashed and written to the staged file as it arrives, never held whole.
struct Updater::Download {
    AppcastItem item;
    // Not deleted with this struct: finishDownload() or the updater's destructor calls
    // deleteLater() on it.
    QNetworkReply *reply = nullptr;
    const ReplyLimit *limit = nullptr;
    QTemporaryFile staged; // removed unless the download is kept
    QCryptographicHash hash{QCryptographicHash::Sha256};
    // Counts an excess chunk too, although that chunk is neither hashed nor written.
    qint64 received = 0;
    bool tooLong = false;
    bool unwritable = false;

    // Runs on each readyRead and once more at the end. The two flags stay set, so nothing is read
    // after a failure. The length is tested before writing: with 100 bytes promised and 90
    // received, a chunk of 20 sets `tooLong` and never reaches the file.
    void drain()
    {
        while (!tooLong && !unwritable && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(downloadChunkBytes);
            if (chunk.isEmpty()) return;
            received += chunk.size();
            if (received > item.length) {
                tooLong = true;
            } else {
                hash.addData(chunk);
                unwritable = staged.write(chunk) != chunk.size();
            }
            // Not from inside the reply's own signal, where aborting it is not safe.
            if (tooLong || unwritable)
                QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    }
};

namespace {

// Name of the property guardRedirects() sets on a reply it stops, so the finished handlers can
// tell that abort from other network errors.
const char *const kRefusedRedirect = "marlowfinRefusedRedirect";

std::optional<Updater::Services> &sharedServices()
{
    static std::optional<Updater::Services> services;
    return services;
}

Updater::Services defaultServices()
{
    Updater::Services services;
    services.config = Updater::configured(QStandardPaths::locateAll(
        QStandardPaths::GenericConfigLocation, QStringLiteral("marlowfin-menubar/updates.conf")));
    services.target = InstalledProgram::path();
    services.systemInstall = InstallLocation::current().isSystem();
    // The application owns the manager, which therefore goes away with it.
    services.network = new QNetworkAccessManager(QCoreApplication::instance());
    services.installer = new FileSwapInstaller;
    return services;
}

} // namespace

// `m_selfUpdates` reads `m_services`, not the parameter that was moved from, so `m_services` must
// be declared first. It is decided once and holds for the object's lifetime.
Updater::Updater(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_selfUpdates(!m_services.systemInstall && selfUpdating(m_services.target))
{
    // Said from the start: the settings show it in place of the controls they hide.
    if (!m_selfUpdates) m_note = packageManagerNote;
}

Updater::~Updater()
{
    if (m_download) {
        // Disconnected first, because abort() emits finished() and would call finishDownload() on
        // an object being destroyed.
        m_download->reply->disconnect(this);
        m_download->reply->abort();
        m_download->reply->deleteLater();
    }
    // A ready file no longer removes itself. After an install `m_readyFile` is empty, so nothing
    // is deleted here.
    if (m_readyFile) QFile::remove(*m_readyFile);
}

// Takes effect only before the first call of shared(), which copies the services into the one
// updater.
void Updater::setSharedServices(const Services &services)
{
    sharedServices() = services;
}

Updater &Updater::shared()
{
    // Held by pointer and never deleted, so its destructor does not run during static teardown,
    // when the application object may be gone.
    static Updater *updater = new Updater(sharedServices() ? *sharedServices() : defaultServices());
    return *updater;
}

// The `?` holds no version number, so for a build without one, any numbered feed version counts as
// newer.
QString Updater::version()
{
    const QString built = QString::fromLatin1(BuildConfig::version);
    return built.isEmpty() ? QStringLiteral("?") : built;
}

Updater::Config Updater::configured(const QStringList &files)
{
    Config config{QUrl(QString::fromUtf8(BuildConfig::updateFeed)),
                  QByteArray::fromBase64(QByteArray(BuildConfig::updateKey))};
    // The first file that names a value wins over the build's (locateAll lists the user's folder first).
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        const QSettings file(*it, QSettings::IniFormat);
        if (file.contains(QStringLiteral("feed")))
            config.feed = QUrl(file.value(QStringLiteral("feed")).toString());
        if (file.contains(QStringLiteral("publicKey")))
            config.publicKey =
                QByteArray::fromBase64(file.value(QStringLiteral("publicKey")).toString().toLatin1());
    }
    return config;
}

// The folder must be writable as well as the file, since staging and renaming both change the
// folder's entries.
bool Updater::selfUpdating(const QString &target)
{
    const QFileInfo file(target);
    return file.exists() && file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

// Applied to the feed, the download and redirect targets alike. User names or passwords in the
// address are refused, and http passes only for a host that LoopbackHost accepts.
bool Updater::allowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && LoopbackHost::isLiteral(url.host()));
}

// Belongs with the UserVerifiedRedirectPolicy set on both requests: under it a redirect is
// followed only after redirectAllowed().
void Updater::guardRedirects(QNetworkReply *reply)
{
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &to) {
        // A request that began on https may not move to http, even to a loopback host that
        // allowedAddress() would accept.
        const bool downgrade = reply->request().url().scheme() == QLatin1String("https") &&
                               to.scheme() != QLatin1String("https");
        if (allowedAddress(to) && !downgrade) {
            emit reply->redirectAllowed();
            return;
        }
        reply->setProperty(kRefusedRedirect, true);
        // Queued because this runs inside the reply's own signal.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
}

bool Updater::enabled() const
{
    return m_selfUpdates && m_services.config.isComplete() && m_services.network;
}

// Used both to name staged files and to find old ones. For a target called `marlowfin-menubar` it
// gives `.marlowfin-menubar.update-`, to which download() adds a random ending.
QString Updater::stagedPattern() const
{
    return QStringLiteral(".") + QFileInfo(m_services.target).fileName() + QStringLiteral(".update-");
}

void Updater::start()
{
    // The timer doubles as the sign that start() has run, so a second call does nothing.
    if (!enabled() || m_schedule) return;
    // Downloads an earlier run kept but never installed would pile up next to the program.
    QDir folder = QFileInfo(m_services.target).absoluteDir();
    // The names begin with a dot, so QDir::Hidden is needed to list them. A file this run has
    // already made ready is spared.
    for (const QString &name :
         folder.entryList({stagedPattern() + QStringLiteral("*")}, QDir::Files | QDir::Hidden))
        if (!m_readyFile || folder.filePath(name) != *m_readyFile) folder.remove(name);
    m_schedule = new QTimer(this);
    m_schedule->setInterval(std::chrono::hours(scheduleHours));
    connect(m_schedule, &QTimer::timeout, this, [this] { check(false); });
    m_schedule->start();
    // The timer first fires after a whole interval, so the first check is started here.
    check(false);
}

void Updater::checkForUpdates()
{
    check(true);
}

void Updater::setNote(const QString &note)
{
    if (note == m_note) return;
    m_note = note;
    emit noteChanged();
}

// `manual` marks a check the user asked for: it shows progress notes and downloads even when
// automatic updates are off. The guards run from the most lasting obstacle to the most passing
// one, so the note names the real reason.
void Updater::check(bool manual)
{
    if (!m_selfUpdates) {
        setNote(packageManagerNote);
        return;
    }
    if (!m_services.config.isComplete() || !m_services.network) {
        setNote(QStringLiteral("This build has no update feed."));
        return;
    }
    if (!allowedAddress(m_services.config.feed)) {
        setNote(QStringLiteral(
            "Couldn't check for updates: the update feed's address must start with https://."));
        return;
    }
    // A click while a check or a download runs starts nothing more; the note already tells.
    if (m_checking || m_download) return;
    m_checking = true;
    if (manual) setNote(QStringLiteral("Checking for updates…"));
    QNetworkRequest request(m_services.config.feed);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = m_services.network->get(request);
    const ReplyLimit *limit = ReplyLimit::watch(reply, feedDeadline, maxFeedBytes);
    guardRedirects(reply);
    // With `this` as context, the handler is dropped if the updater is destroyed before the reply
    // ends.
    connect(reply, &QNetworkReply::finished, this, [this, reply, limit, manual] {
        reply->deleteLater();
        // Cleared before any return below, or one failed check would block all later ones.
        m_checking = false;
        const auto finish = [this](const QString &note) {
            setNote(note);
            emit checked();
        };
        // Known causes are tested before error(), whose text for an aborted reply would not name
        // them.
        if (limit->cut() == ReplyLimit::Cut::Deadline)
            return finish(
                QStringLiteral("Couldn't check for updates: the update feed took too long to answer."));
        if (limit->cut() == ReplyLimit::Cut::Size)
            return finish(
                QStringLiteral("Couldn't check for updates: the update feed is too large to be one."));
        if (reply->property(kRefusedRedirect).toBool())
            return finish(QStringLiteral(
                "Couldn't check for updates: the update feed moved to an address that is not https://."));
        if (reply->error() != QNetworkReply::NoError)
            return finish(QStringLiteral("Couldn't check for updates: ") + reply->errorString());
        std::optional<AppcastItem> item;
        // A Failure ends as a note here, since exceptions must not travel through Qt's signal
        // delivery.
        try {
            item = AppcastItem::newest(AppcastItem::parse(reply->readAll()), version());
        } catch (const Failure &failure) {
            return finish(QStringLiteral("Couldn't check for updates: ") + failure.description());
        }
        if (!item) return finish(m_readyVersion ? m_note : QStringLiteral("Marlowfin is up to date."));
        if (m_readyVersion == item->shortVersion) return finish(m_note);
        // Asked before the switch for automatic updates, so a release that cannot be accepted is
        // never announced as available.
        if (const std::optional<QString> why = refusal(*item))
            return finish(
                QStringLiteral("The update to version %1 was refused: %2.").arg(item->shortVersion, *why));
        // Without an `automatically` function, automatic updates count as on.
        const bool automatically = !m_services.automatically || m_services.automatically();
        if (!manual && !automatically)
            return finish(QStringLiteral("Version %1 is available; Check for Updates downloads it.")
                              .arg(item->shortVersion));
        // checked() is not emitted here; it follows when the download fails to start or ends.
        download(*item, manual);
    });
}

// Judges only what the feed claims, before a byte is fetched, and returns the reason or nothing.
// finishDownload() tests the file itself.
std::optional<QString> Updater::refusal(const AppcastItem &item)
{
    // Sparkle's signature covers the bytes alone: a feed could offer an old signed build as a new version.
    if (item.signature.isEmpty())
        return QStringLiteral("the update feed does not sign its version and size (marlowfin:signature), "
                              "which this version of Marlowfin requires");
    if (item.length > maxDownloadBytes)
        return QStringLiteral("the feed says it is %1 MB, more than an update can be")
            .arg(item.length / 1'000'000);
    if (!allowedAddress(item.url)) return QStringLiteral("its download address must start with https://");
    return std::nullopt;
}

void Updater::download(const AppcastItem &item, bool manual)
{
    if (m_download) return;
    // Stays local until the request is set up, so the early return below destroys it and leaves no
    // staged file.
    auto download = std::make_unique<Download>();
    download->item = item;
    // Kept next to the program, so the install is a rename on one file system.
    download->staged.setFileTemplate(QDir(QFileInfo(m_services.target).absolutePath())
                                         .filePath(stagedPattern() + QStringLiteral("XXXXXX")));
    if (!download->staged.open()) {
        setNote(QStringLiteral("Couldn't keep the update: ") + download->staged.errorString());
        emit checked();
        return;
    }
    if (manual) setNote(QStringLiteral("Downloading version %1…").arg(item.shortVersion));
    QNetworkRequest request(item.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = m_services.network->get(request);
    // Caps what Qt holds in memory; the network is read further only as drain() empties the
    // buffer.
    reply->setReadBufferSize(downloadChunkBytes);
    download->reply = reply;
    // A reply that claims or sends more than the feed's length is stopped.
    download->limit = ReplyLimit::watch(reply, downloadDeadline, item.length);
    guardRedirects(reply);
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        if (m_download) m_download->drain();
    });
    connect(reply, &QNetworkReply::finished, this, &Updater::finishDownload);
    m_download = std::move(download);
}

// Every early return drops the local `download`, and with it the staged file. Only a file that
// passes all the tests is released from that cleanup.
void Updater::finishDownload()
{
    // Moved out at once, so `m_download` is empty and a new check can start whatever the outcome.
    const std::unique_ptr<Download> download = std::move(m_download);
    download->reply->deleteLater();
    // Picks up bytes that arrived without a further readyRead; the length and hash below depend on
    // having them all.
    download->drain();
    const AppcastItem &item = download->item;
    const auto refuse = [this, &item](const QString &why) {
        setNote(QStringLiteral("The update to version %1 was refused: %2.").arg(item.shortVersion, why));
        emit checked();
    };
    const QNetworkReply *reply = download->reply;
    if (download->limit->cut() == ReplyLimit::Cut::Deadline)
        return refuse(QStringLiteral("the download took too long"));
    // An excess can be noticed by drain() or by the limit, whichever sees it first.
    if (download->tooLong || download->limit->cut() == ReplyLimit::Cut::Size)
        return refuse(QStringLiteral("the download is longer than the feed says"));
    if (download->unwritable) {
        setNote(QStringLiteral("Couldn't keep the update: ") + download->staged.errorString());
        emit checked();
        return;
    }
    if (reply->property(kRefusedRedirect).toBool())
        return refuse(QStringLiteral("the download moved to an address that is not https://"));
    if (reply->error() != QNetworkReply::NoError)
        return refuse(QStringLiteral("the download failed (%1)").arg(reply->errorString()));
    // Excess was ruled out above, so a difference here means missing bytes: 4200 received of 5000
    // promised ends here.
    if (download->received != item.length)
        return refuse(QStringLiteral("the download is shorter than the feed says"));
    // Joins the feed's version texts with the length and hash measured here. If one of them
    // differs from what was signed, verification fails.
    const QByteArray statement = UpdateSignature::statement(item.version, item.shortVersion,
                                                            download->received, download->hash.result());
    if (!UpdateSignature::verify(statement, item.signature, m_services.config.publicKey))
        return refuse(QStringLiteral("the download does not match its signature"));

    QTemporaryFile &staged = download->staged;
    const QFileInfo target(m_services.target);
    // flush() hands Qt's buffered bytes to the system and reports a write failure while the file
    // can still be dropped. A temporary file starts out readable and writable for its owner only,
    // so it takes over the program's permissions and the right to be executed.
    if (!staged.flush() ||
        !staged.setPermissions(target.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner)) {
        setNote(QStringLiteral("Couldn't keep the update: ") + staged.errorString());
        emit checked();
        return;
    }
    // From here `m_readyFile` stands for the file: a newer download, the destructor or start() in
    // a later run removes it if it is not installed.
    staged.setAutoRemove(false);
    staged.close();
    // Read now, not when the check started: the switch may have moved during the download.
    const bool automatically = !m_services.automatically || m_services.automatically();
    becomeReady(item.shortVersion, staged.fileName(), !automatically);
    // Announced before installing, since a relaunching installer asks the application to quit.
    emit checked();
    installWhenIdle();
}

// Expects a verified file. A newer release replaces a waiting one, whose file is deleted first,
// and the signal is emitted only if the version or the need for the user's choice changed.
void Updater::becomeReady(const QString &version, const QString &file, bool waitForUser)
{
    if (m_readyFile && *m_readyFile != file) QFile::remove(*m_readyFile);
    m_readyFile = file;
    setNote(
        waitForUser
            ? QStringLiteral("Version %1 is downloaded; it installs when you choose Install and relaunch.")
                  .arg(version)
            : QStringLiteral("Version %1 is ready; it installs when Marlowfin is not in use.").arg(version));
    if (m_readyVersion != version || m_waitsForUser != waitForUser) {
        m_readyVersion = version;
        m_waitsForUser = waitForUser;
        emit readyVersionChanged();
    }
}

// Services may supply their own timer; otherwise the single shot is tied to this object and lapses
// with it.
void Updater::later(int ms, std::function<void()> step)
{
    if (m_services.later)
        m_services.later(ms, std::move(step));
    else
        QTimer::singleShot(ms, this, std::move(step));
}

// Installs at once if the app is idle, and otherwise looks again every `idleCheckMs`. `m_waiting`
// keeps a second call from starting a parallel series of checks. An update that waits for the user
// is left to installNow().
void Updater::installWhenIdle()
{
    if (!m_readyFile || m_waiting || m_waitsForUser) return;
    if (m_services.inUse && m_services.inUse()) {
        m_waiting = true;
        // A supplied timer may run the step after the updater is gone, so it holds a QPointer
        // instead of a bare `this`.
        later(idleCheckMs, [self = QPointer<Updater>(this)] {
            if (!self) return;
            // Cleared before the next call, which would otherwise return at its own guard.
            self->m_waiting = false;
            self->installWhenIdle();
        });
        return;
    }
    installNow();
}

// Checks neither idleness nor `m_waitsForUser`, so it also serves a direct request. After a
// failure the file and version are kept, and a later call can try again.
void Updater::installNow()
{
    if (!m_readyFile || !m_services.installer) return;
    QString error;
    if (m_services.installer->install(*m_readyFile, m_services.target, &error)) {
        // The staged path has been used up by the installer, so it must no longer be treated as a
        // file to remove or install.
        m_readyFile.reset();
        m_waitsForUser = false;
        // Has to come before the reset below, because the text still reads `m_readyVersion`.
        setNote(
            QStringLiteral("Version %1 is installed; it starts with the next launch.").arg(*m_readyVersion));
        m_readyVersion.reset();
        emit readyVersionChanged();
        return;
    }
    setNote(error.isEmpty() ? QStringLiteral("Couldn't install the update.") : error);
}

#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class UpdateInstaller;
struct AppcastItem;

// Keeps a portable install (an AppImage or a folder the user owns) up to date from a signed appcast
// feed; an install the package manager owns is left to the package manager. A verified download waits
// as `readyVersion` and is installed once the app is not in use, or at once from the dashboard's button.
// With automatic installs off it waits for the user's click instead.
class Updater : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString readyVersion READ readyVersionText NOTIFY readyVersionChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    // A download the user fetched by hand with automatic installs off: it installs only on a click.
    Q_PROPERTY(bool waitsForUser READ waitsForUser NOTIFY readyVersionChanged)
    // False where the package manager updates the app: the settings then show no update controls.
    Q_PROPERTY(bool selfUpdates READ selfUpdates CONSTANT)

public:
    struct Config {
        QUrl feed;
        QByteArray publicKey; // Ed25519, 32 raw bytes
        bool isComplete() const { return feed.isValid() && !feed.isEmpty() && publicKey.size() == 32; }
    };

    // What the updater needs from the outside world; tests hand in their own.
    struct Services {
        Config config;
        // The file an update replaces: the AppImage, or the executable of a folder install.
        QString target;
        // A system install (InstallLocation), which its package manager updates even where the user
        // could replace the file (root).
        bool systemInstall = false;
        QNetworkAccessManager *network = nullptr; // required for checks
        UpdateInstaller *installer = nullptr;     // required to install
        std::function<bool()> inUse;              // popup shown or app active; never in use without one
        std::function<bool()> automatically;      // the "SUAutomaticallyUpdate" setting; on without one
        std::function<void(int ms, std::function<void()>)> later; // defaults to a single-shot timer
    };

    static constexpr int idleCheckMs = 3000;
    static constexpr int scheduleHours = 24;
    // An appcast lists a few releases; anything larger is not one.
    static constexpr qint64 maxFeedBytes = 1024 * 1024;
    static constexpr std::chrono::seconds feedDeadline{90};
    static constexpr std::chrono::minutes downloadDeadline{30};
    // No release comes near this; a feed that declares more is refused before anything is fetched.
    static constexpr qint64 maxDownloadBytes = 256 * 1024 * 1024;
    // What the network may hold of a download before it is hashed and written out.
    static constexpr qint64 downloadChunkBytes = 256 * 1024;
    static inline const QString packageManagerNote =
        QStringLiteral("Updates for this computer come from its package manager.");

    explicit Updater(Services services, QObject *parent = nullptr);
    ~Updater() override;

    // The app hands in its pieces before the first use of `shared()`.
    static void setSharedServices(const Services &services);
    static Updater &shared();

    // The build's version, "?" when the build has none.
    static QString version();
    // The configuration a build option or an installed file gives; incomplete means no updates.
    static Config configured(const QStringList &files);
    // A file the user cannot replace belongs to the package manager.
    static bool selfUpdating(const QString &target);
    // Where the feed and the download may come from: https, or plain http to a literal loopback address
    // (a test feed on this computer).
    static bool allowedAddress(const QUrl &url);

    const std::optional<QString> &readyVersion() const { return m_readyVersion; }
    QString readyVersionText() const { return m_readyVersion.value_or(QString()); }
    bool hasInstall() const { return m_readyFile.has_value(); }
    bool waitsForUser() const { return m_readyFile && m_waitsForUser; }
    QString note() const { return m_note; }
    bool enabled() const;
    // Neither a system install nor a file the user cannot replace.
    bool selfUpdates() const { return m_selfUpdates; }

    // Starts the schedule: a check now and every day after.
    void start();
    // The settings' button: a check now, whatever the automatic-update setting.
    void checkForUpdates();
    // The dashboard's and the settings' buttons: installs the waiting update at once, in use or not.
    void installNow();
    // Installs the waiting update once the app is not in use, looking again every 3 seconds; not one
    // that waits for the user.
    void installWhenIdle();

signals:
    void readyVersionChanged();
    void noteChanged();
    void checked();

private:
    struct Download;

    void check(bool manual);
    // Lets a reply follow a redirect only to an allowed address that is no less safe.
    void guardRedirects(QNetworkReply *reply);
    void readDownload();
    void finishDownload();
    void download(const AppcastItem &item, bool manual);
    // Why an item must not be fetched at all, if it must not.
    static std::optional<QString> refusal(const AppcastItem &item);
    void setNote(const QString &note);
    void becomeReady(const QString &version, const QString &file, bool waitForUser);
    void later(int ms, std::function<void()> step);
    // The name a kept download starts with, next to the program.
    QString stagedPattern() const;

    Services m_services;
    bool m_selfUpdates = false;
    std::optional<QString> m_readyVersion;
    std::optional<QString> m_readyFile;
    QString m_note;
    QTimer *m_schedule = nullptr;
    std::unique_ptr<Download> m_download; // one at a time
    bool m_checking = false;
    bool m_waiting = false;
    bool m_waitsForUser = false;
};

#pragma once

#include <QCoroTask>
#include <QNetworkCookieJar>
#include <QSet>
#include <chrono>

class QNetworkAccessManager;
class SecretStore;

// The one cookie store of the process: the service's login lives here only. It is kept across
// restarts in the secret store, never in a plain file; with no secret store answering, the login
// lasts until the application quits. A saved login that could not be read (keyring locked, slow or
// absent) is read again by later requests, and until then a 401 says nothing about the login.
class CookieJar : public QNetworkCookieJar {
    Q_OBJECT
    Q_PROPERTY(Persistence persistence READ persistence NOTIFY persistenceChanged)
public:
    enum class Persistence {
        Unknown,    // the secret store has not answered yet
        Keyring,    // cookies are kept in the secret store
        SessionOnly // the secret store did not answer: cookies last until it does, or the app quits
    };
    Q_ENUM(Persistence)

    // The secret-store item that holds the cookies.
    static inline const QString account = QStringLiteral("cookies");

    // The shared jar, backed by the installed secret store.
    static CookieJar *shared();

    // How long requests wait for a saved login that is still being read.
    static constexpr std::chrono::milliseconds defaultPatience{4000};
    // How long quitting waits for changes still on their way to the secret store.
    static constexpr std::chrono::milliseconds quitPatience{3000};

    // `store` is not owned; null keeps cookies for the session only.
    explicit CookieJar(SecretStore *store, QObject *parent = nullptr,
                       std::chrono::milliseconds patience = defaultPatience);

    // Makes the network manager use this jar without handing it ownership, so that several
    // managers can share it.
    void attach(QNetworkAccessManager *network);

    // Completes once the cookies of the last run are loaded, or once the secret store has kept a
    // request waiting for its patience; its answer still counts when it comes later. Requests wait
    // for it so that the first one after launch already carries the login. A read that failed is
    // tried again by the next call.
    QCoro::Task<void> ensureRestored();
    // Completes once every change so far has been handed to the secret store.
    QCoro::Task<void> flushed();
    // Completes once the secret store holds exactly what the jar holds: the saved login was read and
    // every change since has been written. Waits as long as that takes.
    QCoro::Task<void> stored();
    // Waits, in a local event loop and at most `bound`, until every change has reached the secret
    // store, trying once more what failed before. True when nothing is left unsaved. Runs by itself
    // when the application is about to quit.
    bool settle(std::chrono::milliseconds bound = quitPatience);

    // Deletes every cookie of the URL's host, whatever its path, and keeps a saved copy still being
    // read from bringing them back. Returns what was deleted.
    QList<QNetworkCookie> removeCookiesFor(const QUrl &url);

    Persistence persistence() const { return m_persistence; }
    // True while the secret store has not answered a read of the saved login.
    bool reading() const { return m_restoring; }
    // True while the saved login has not been read and the service has set none this run: a 401
    // then only means the request went out without it.
    bool loginUnknown() const { return !m_restored && !m_loginSet; }

    bool insertCookie(const QNetworkCookie &cookie) override;
    bool updateCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

    static QByteArray serialize(const QList<QNetworkCookie> &cookies);
    // Unreadable entries are skipped.
    static QList<QNetworkCookie> deserialize(const QByteArray &bytes);

signals:
    void persistenceChanged();
    void restoredChanged();
    void readFinished();
    void savedChanged();

private:
    void changed();
    QCoro::Task<void> readSaved();
    QCoro::Task<void> saveLoop();
    bool forgotten(const QNetworkCookie &cookie) const;
    void setPersistence(Persistence persistence);
    QList<QNetworkCookie> keptCookies() const;

    SecretStore *m_store;
    std::chrono::milliseconds m_patience;
    Persistence m_persistence = Persistence::Unknown;
    bool m_restored = false;
    bool m_restoring = false;
    bool m_waited = false; // the read in flight has already held requests up once
    bool m_loginSet = false;
    bool m_saving = false;
    bool m_dirty = false;
    QSet<QString> m_forgottenHosts; // signed out of before the saved cookies were read
};

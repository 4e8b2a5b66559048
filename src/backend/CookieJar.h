#pragma once

#include <QCoroTask>
#include <QNetworkCookieJar>

class QNetworkAccessManager;
class SecretStore;

// The one cookie store of the process: the service's login lives here only. It is kept across
// restarts in the secret store, never in a plain file; with no secret store answering, the login
// lasts until the application quits.
class CookieJar : public QNetworkCookieJar {
    Q_OBJECT
    Q_PROPERTY(Persistence persistence READ persistence NOTIFY persistenceChanged)
public:
    enum class Persistence {
        Unknown,    // the secret store has not answered yet
        Keyring,    // cookies are kept in the secret store
        SessionOnly // no secret store: cookies last until the application quits
    };
    Q_ENUM(Persistence)

    // The secret-store item that holds the cookies.
    static inline const QString account = QStringLiteral("cookies");

    // The shared jar, backed by the installed secret store.
    static CookieJar *shared();

    // `store` is not owned; null keeps cookies for the session only.
    explicit CookieJar(SecretStore *store, QObject *parent = nullptr);

    // Makes the network manager use this jar without handing it ownership, so that several
    // managers can share it.
    void attach(QNetworkAccessManager *network);

    // Completes once the cookies of the last run are loaded. Requests wait for it so that the first
    // one after launch already carries the login.
    QCoro::Task<void> ensureRestored();
    // Completes once every change so far has been handed to the secret store.
    QCoro::Task<void> flushed();

    // Deletes every cookie that would be sent to the URL.
    void removeCookiesFor(const QUrl &url);

    Persistence persistence() const { return m_persistence; }

    bool insertCookie(const QNetworkCookie &cookie) override;
    bool updateCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

    static QByteArray serialize(const QList<QNetworkCookie> &cookies);
    // Unreadable entries are skipped.
    static QList<QNetworkCookie> deserialize(const QByteArray &bytes);

signals:
    void persistenceChanged();
    void restoredChanged();
    void savedChanged();

private:
    void changed();
    QCoro::Task<void> saveLoop();
    void setPersistence(Persistence persistence);
    QList<QNetworkCookie> keptCookies() const;

    SecretStore *m_store;
    Persistence m_persistence = Persistence::Unknown;
    bool m_restored = false;
    bool m_restoring = false;
    bool m_saving = false;
    bool m_dirty = false;
};

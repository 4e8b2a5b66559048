/*
 * Declares the QML singleton that shows the Store's sign-in, loading and text state and starts
 * operations on it. The Store is held by reference and must outlive this object. create() gives
 * QML the same instance that shared() gives C++, so both sides see one state. An instance meant to
 * replace the default has to be installed with setShared() before other code calls shared(),
 * because whoever has already taken the old one keeps it.
 */
#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class Store;

// The Store as QML sees it: plain values instead of optionals, and its operations as invokables.
class AppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(bool restoring READ restoring NOTIFY restoringChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString signInLink READ signInLink NOTIFY signInLinkChanged)
    Q_PROPERTY(QStringList lines READ lines NOTIFY linesChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY connectedChanged)
    Q_PROPERTY(bool hideData READ hideData WRITE setHideData NOTIFY hideDataChanged)
    Q_PROPERTY(QDateTime updatedAt READ updatedAt NOTIFY updatedAtChanged)

public:
    // With no default constructor, the QML engine has to obtain the singleton through create().
    explicit AppState(Store &store, QObject *parent = nullptr);

    // The instance QML gets; the one on `Store::shared()` unless the app installed another.
    static AppState &shared();
    static void setShared(AppState *state);
    static AppState *create(QQmlEngine *, QJSEngine *);

    // Lets models built by QML without arguments reach the Store behind the shared instance.
    Store &store() const { return m_store; }

    bool connected() const;
    bool restoring() const;
    bool loading() const;
    QString title() const;
    QString error() const;
    QString signInLink() const;
    QStringList lines() const;
    QString userEmail() const;
    bool hideData() const;
    void setHideData(bool hide);
    QDateTime updatedAt() const;

    Q_INVOKABLE void signIn();
    Q_INVOKABLE void copySignInLink();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void quit();

    // These three are neither invokable nor slots, so they can be called from C++ but not from
    // QML.
    QCoro::Task<void> handleCallback(QUrl url);
    QCoro::Task<void> refreshIfStale();
    void prefetch();

signals:
    void connectedChanged();
    void restoringChanged();
    void loadingChanged();
    void titleChanged();
    void errorChanged();
    void signInLinkChanged();
    void linesChanged();
    void hideDataChanged();
    void updatedAtChanged();

private:
    Store &m_store;
};

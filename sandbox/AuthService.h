#pragma once

#include "Session.h"
#include "UserInfo.h"

#include <QHash>
#include <optional>

// Browser sign-in with PKCE (RFC 7636, S256): one-time codes bound to a challenge, exchanged for a session
// whose token travels as an HttpOnly cookie.
class AuthService {
public:
    static constexpr qint64 codeLifetimeMs = 120000;
    static constexpr const char *cookieName = "marlowfin_session";

    AuthService();

    const UserInfo &demoUser() const { return m_demo; }
    // A second person, in one of the organisations, for switching users on one computer.
    const UserInfo &otherUser() const { return m_other; }
    const UserInfo *user(const QString &id) const;

    QString issueCode(const QString &challenge, const QString &userId, qint64 nowMs);
    // A code works once, within its lifetime, and only with the verifier its challenge was made from.
    // On failure `error` holds the message for the client.
    std::optional<Session> exchange(const QString &code, const QString &verifier, qint64 nowMs,
                                    const QString &workspaceId, QString *error);
    Session createSession(const QString &userId, const QString &workspaceId, qint64 nowMs);
    Session *session(const QString &token);
    bool end(const QString &token);
    int endAllOf(const QString &userId);

    // The hidden token of the sign-in form: a keyed hash of the sign-in the page shows. Only a page this
    // service served carries it, and a web page elsewhere cannot read ours, so it cannot approve for the
    // user.
    QString formToken(const QString &redirect, const QString &challenge, const QString &state) const;
    bool validFormToken(const QString &token, const QString &redirect, const QString &challenge,
                        const QString &state) const;

    // Compares a presented secret with the expected one in a time that does not depend on where they differ.
    static bool sameSecret(const QString &given, const QString &expected);
    static QString challengeFor(const QString &verifier);
    static bool wellFormedVerifier(const QString &verifier);
    static bool wellFormedChallenge(const QString &challenge);
    static QString randomToken(int bytes = 32);

private:
    struct Code {
        QString challenge;
        QString userId;
        qint64 expiresAt = 0;
    };

    UserInfo m_demo;
    UserInfo m_other;
    QByteArray m_formKey;
    QHash<QString, Code> m_codes;
    QHash<QString, Session> m_sessions;
};

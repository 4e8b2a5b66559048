/*
 * Keeps the sign-in codes and sessions in memory and makes the tokens they are known by. A sign-in
 * runs from issueCode(), which ties a code to a challenge and a user, to exchange(), which uses
 * the code up, checks its age and the verifier, and opens a session. Requests then find that
 * session by its token until end() or endAllOf() removes it. Form tokens are not stored but
 * recomputed from a key drawn at construction, so they hold only for the same instance.
 */
#include "AuthService.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <openssl/crypto.h>

namespace {
QString base64Url(const QByteArray &bytes)
{
    // Without padding, 32 bytes become 43 characters, the length wellFormedChallenge() expects of
    // a SHA-256 challenge.
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
} // namespace

AuthService::AuthService()
    : m_demo{"usr_demo", "demo@marlowfin.test", "Dana Demo", "owner", "customer"},
      m_other{"usr_sam", "sam@marlowfin.test", "Sam Sample", "member", ""},
      m_formKey(randomToken(32).toLatin1())
{}

// The result points into this object and is null for an unknown id.
const UserInfo *AuthService::user(const QString &id) const
{
    if (id == m_demo.id) return &m_demo;
    if (id == m_other.id) return &m_other;
    return nullptr;
}

QString AuthService::randomToken(int bytes)
{
    // Left uninitialised because the system generator fills every byte next.
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(data.begin(), data.end());
    return base64Url(data);
}

QString AuthService::formToken(const QString &redirect, const QString &challenge, const QString &state) const
{
    // A JSON array keeps the three fields apart whatever characters they hold.
    QByteArray signIn = QJsonDocument(QJsonArray{redirect, challenge, state}).toJson(QJsonDocument::Compact);
    return base64Url(QMessageAuthenticationCode::hash(signIn, m_formKey, QCryptographicHash::Sha256));
}

bool AuthService::validFormToken(const QString &token, const QString &redirect, const QString &challenge,
                                 const QString &state) const
{
    // Changing any one of the three fields gives another hash, so a token does not carry over to
    // another sign-in.
    return sameSecret(token, formToken(redirect, challenge, state));
}

bool AuthService::sameSecret(const QString &given, const QString &expected)
{
    const QByteArray a = given.toUtf8();
    const QByteArray b = expected.toUtf8();
    // The length of a token is no secret; its bytes are, so all of them are compared every time.
    if (a.size() != b.size() || b.isEmpty()) return false;
    // Equal sizes were established above, so the comparison stays inside both buffers. An empty
    // expected secret has already been refused, so it matches nothing.
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(b.size())) == 0;
}

QString AuthService::challengeFor(const QString &verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

bool AuthService::wellFormedVerifier(const QString &verifier)
{
    static const QRegularExpression pattern("^[A-Za-z0-9._~-]{43,128}$");
    return pattern.match(verifier).hasMatch();
}

bool AuthService::wellFormedChallenge(const QString &challenge)
{
    static const QRegularExpression pattern("^[A-Za-z0-9_-]{43}$");
    return pattern.match(challenge).hasMatch();
}

QString AuthService::issueCode(const QString &challenge, const QString &userId, qint64 nowMs)
{
    // Forget codes nobody will ever use, so a page reloaded in a loop cannot grow the table.
    for (auto it = m_codes.begin(); it != m_codes.end();)
        it = it->expiresAt < nowMs ? m_codes.erase(it) : std::next(it);
    QString code = randomToken(24);
    m_codes.insert(code, Code{challenge, userId, nowMs + codeLifetimeMs});
    return code;
}

std::optional<Session> AuthService::exchange(const QString &code, const QString &verifier, qint64 nowMs,
                                             const QString &workspaceId, QString *error)
{
    // Taking the code out first makes it single use even when this attempt fails.
    auto found = m_codes.find(code);
    if (found == m_codes.end()) {
        *error = "This sign-in link was already used or is unknown. Sign in again.";
        return std::nullopt;
    }
    // Copied first, because erasing invalidates the iterator.
    Code issued = found.value();
    m_codes.erase(found);
    // The last millisecond still counts: a code issued at 1,000,000 works up to 1,120,000 and is
    // refused from 1,120,001.
    if (issued.expiresAt < nowMs) {
        *error = "This sign-in link has expired. Sign in again.";
        return std::nullopt;
    }
    // The challenge is recomputed from the verifier, so knowing the code alone is not enough. The
    // code is already gone here, and a failed attempt means a new sign-in.
    if (!wellFormedVerifier(verifier) || challengeFor(verifier) != issued.challenge) {
        *error = "The sign-in could not be verified. Sign in again.";
        return std::nullopt;
    }
    return createSession(issued.userId, workspaceId, nowMs);
}

Session AuthService::createSession(const QString &userId, const QString &workspaceId, qint64 nowMs)
{
    Session session{randomToken(32), userId, workspaceId, nowMs};
    m_sessions.insert(session.token, session);
    // The caller gets a copy; changes to the stored session go through session().
    return session;
}

// Null for an unknown token. The pointer leads into the table, so use it before a session is added
// or removed.
Session *AuthService::session(const QString &token)
{
    auto found = m_sessions.find(token);
    return found == m_sessions.end() ? nullptr : &found.value();
}

bool AuthService::end(const QString &token)
{
    return m_sessions.remove(token) > 0;
}

int AuthService::endAllOf(const QString &userId)
{
    int count = 0;
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it->userId == userId) {
            // Erasing returns the next entry, so the iterator advances by itself only in the other
            // branch.
            it = m_sessions.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    return count;
}

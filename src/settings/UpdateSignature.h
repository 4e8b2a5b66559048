#pragma once

#include <QByteArray>
#include <QString>

// The Ed25519 check of an update against the feed's public key. What is signed is a statement that
// names the release's version, its size and the SHA-256 of its bytes, so a feed cannot present a
// genuinely signed old build as a new version, and the download can be hashed as it streams to disk.
class UpdateSignature {
public:
    // The signed text: "marlowfin-update-v1", then version, display version, length and the lowercase
    // hex SHA-256 of the file, each on a line of its own ending in "\n".
    static QByteArray statement(const QString &version, const QString &shortVersion, qint64 length,
                                const QByteArray &sha256);
    // False for a wrong signature, a key or signature of the wrong size, or a library failure.
    static bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);
};

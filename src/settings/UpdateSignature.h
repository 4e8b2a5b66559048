#pragma once

#include <QByteArray>

// The Ed25519 check of a download against the feed's public key.
class UpdateSignature {
public:
    // False for a wrong signature, a key or signature of the wrong size, or a library failure.
    static bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);
};

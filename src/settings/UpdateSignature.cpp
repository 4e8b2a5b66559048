/*
 * Builds the text a release signature covers and checks Ed25519 signatures with OpenSSL. The
 * signer has to produce the same bytes as statement(), so field order, hex case and the final line
 * break are all part of the format.
 */
#include "settings/UpdateSignature.h"

#include <memory>
#include <openssl/evp.h>

// The line breaks separate the fields, so neither version may contain one; AppcastItem::parse
// drops items that do.
QByteArray UpdateSignature::statement(const QString &version, const QString &shortVersion, qint64 length,
                                      const QByteArray &sha256)
{
    return "marlowfin-update-v1\n" + version.toUtf8() + '\n' + shortVersion.toUtf8() + '\n' +
           QByteArray::number(length) + '\n' + sha256.toHex() + '\n';
}

bool UpdateSignature::verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    if (publicKey.size() != 32 || signature.size() != 64) return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                    size_t(publicKey.size())),
        &EVP_PKEY_free);
    if (!key) return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; it also takes the message in one
    // call, not in pieces.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match. OpenSSL may also return a negative number on an error, which a plain
    // truth test would accept.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size())) == 1;
}

/*
 * Offers a small shell script as a signed test update: the constructor prepares script, key pair
 * and signature once, and the two replies only hand out what it stored. The private key is freed
 * when the constructor ends, so nothing can be signed later and the download must not change
 * afterwards. Each feed makes its own key, so a client has to be given the public key of the
 * running instance.
 */
#include "UpdateFeed.h"

#include <memory>
#include <openssl/evp.h>

UpdateFeed::UpdateFeed()
{
    // Set before anything that can fail, so the download exists even when the constructor returns
    // early without a signature.
    m_download = QStringLiteral("#!/bin/sh\necho 'Marlowfin %1, a test update from the sandbox'\n")
                     .arg(shortVersion)
                     .toUtf8();
    EVP_PKEY *made = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> keygen(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
    if (!keygen || EVP_PKEY_keygen_init(keygen.get()) != 1 || EVP_PKEY_keygen(keygen.get(), &made) != 1)
        return;
    // Takes ownership only after key generation has succeeded, so every later return frees the
    // key.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(made, &EVP_PKEY_free);

    // A raw Ed25519 public key is 32 bytes and its signature 64, hence the fixed sizes here and
    // below.
    m_publicKey.resize(32);
    size_t size = 32;
    EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(m_publicKey.data()), &size);

    // What the client checks: the version, the display version, the size and the file's SHA-256.
    QByteArray digest(32, '\0');
    unsigned int digestSize = 32;
    if (EVP_Digest(m_download.constData(), size_t(m_download.size()),
                   reinterpret_cast<unsigned char *>(digest.data()), &digestSize, EVP_sha256(), nullptr) != 1)
        return;
    // The verifier has to rebuild this text byte for byte: the field order, the decimal size, the
    // lower-case hex digest and the newline after every field, including the last, are all part of
    // what is signed.
    const QByteArray statement = "marlowfin-update-v1\n" + version.toUtf8() + "\n" + shortVersion.toUtf8() +
                                 "\n" + QByteArray::number(m_download.size()) + "\n" + digest.toHex() + "\n";

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sign(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    m_signature.resize(64);
    size_t length = 64;
    // Ed25519 does its own hashing, so the digest argument must be null and the statement is
    // signed in a single call. On failure the signature is emptied, so a zero-filled buffer is not
    // published as one.
    if (EVP_DigestSignInit(sign.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(sign.get(), reinterpret_cast<unsigned char *>(m_signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(statement.constData()),
                       size_t(statement.size())) != 1)
        m_signature.clear();
}

Reply UpdateFeed::appcast(const QString &origin) const
{
    Reply reply;
    reply.contentType = "application/rss+xml";
    // The four-string `arg` fills %1 to %4 in one pass, %1 in both places. Each later call takes
    // the lowest number left, so the size must come before the signature.
    reply.body = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"
     xmlns:marlowfin="https://marlowfin.com/xml-namespaces/update">
  <channel>
    <title>Marlowfin (sandbox)</title>
    <item>
      <title>Version %1</title>
      <sparkle:version>%2</sparkle:version>
      <sparkle:shortVersionString>%1</sparkle:shortVersionString>
      <enclosure url="%3%4" length="%5" type="application/octet-stream"
                 marlowfin:signature="%6"/>
    </item>
  </channel>
</rss>
)")
                     .arg(shortVersion, version, origin, QString::fromLatin1(downloadPath))
                     .arg(m_download.size())
                     .arg(QString::fromLatin1(m_signature.toBase64()))
                     .toUtf8();
    return reply;
}

Reply UpdateFeed::downloadReply() const
{
    Reply reply;
    reply.contentType = "application/octet-stream";
    reply.body = m_download;
    return reply;
}

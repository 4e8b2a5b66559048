#pragma once

#include "Reply.h"

#include <QByteArray>
#include <QString>

// A signed test update and the appcast feed that offers it; the signature covers the version, the
// display version, the size and the SHA-256 of the file. The key pair is made at start and lives only
// in this process; the public half is announced on standard output for the demo app to trust.
class UpdateFeed {
public:
    static inline const QString version = QStringLiteral("9.9.0");
    static inline const QString shortVersion = QStringLiteral("9.9");
    static constexpr const char *feedPath = "/updates/appcast.xml";
    static constexpr const char *downloadPath = "/updates/Marlowfin-9.9.AppImage";

    UpdateFeed();

    QByteArray publicKey() const { return m_publicKey; }
    const QByteArray &download() const { return m_download; }
    // The feed, with the download's address on `origin` ("http://127.0.0.1:port").
    Reply appcast(const QString &origin) const;
    Reply downloadReply() const;

private:
    QByteArray m_publicKey;
    QByteArray m_download;
    QByteArray m_signature;
};

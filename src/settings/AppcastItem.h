#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// One release of an appcast feed: an RSS item with its download and the signature over the release's
// version, size and bytes (the `marlowfin:signature` of its enclosure; see UpdateSignature).
struct AppcastItem {
    QString version;      // compared with the build's version
    QString shortVersion; // shown to the user; the version when the feed has none
    QUrl url;
    qint64 length = -1;
    QByteArray signature; // raw bytes; empty when the item has none (a feed signed the old way)

    bool operator==(const AppcastItem &) const = default;

    static inline const QString signatureNamespace =
        QStringLiteral("https://marlowfin.com/xml-namespaces/update");

    // The items of a feed that name a version, a download and its length; others are skipped. An item
    // without our signature is kept, so the updater can say why it refuses it. Throws DecodeError when
    // the text is not an RSS feed at all.
    static QList<AppcastItem> parse(const QByteArray &feed);
    // The newest item above `current`, if any.
    static std::optional<AppcastItem> newest(const QList<AppcastItem> &items, const QString &current);
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// One release of an appcast feed: an RSS item with its download and the download's signature.
struct AppcastItem {
    QString version;      // compared with the build's version
    QString shortVersion; // shown to the user; the version when the feed has none
    QUrl url;
    qint64 length = -1;
    QByteArray signature; // Ed25519 over the download, raw bytes

    bool operator==(const AppcastItem &) const = default;

    // The items of a feed that carry everything an update needs; others are skipped. Throws
    // DecodeError when the text is not an RSS feed at all.
    static QList<AppcastItem> parse(const QByteArray &feed);
    // The newest item above `current`, if any.
    static std::optional<AppcastItem> newest(const QList<AppcastItem> &items, const QString &current);
};

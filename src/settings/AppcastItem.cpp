/*
 * Turns an appcast feed into release records and picks the one to offer. parse() walks the XML
 * once, gathers each item's elements and enclosure into one record, and keeps it at the closing
 * tag if it is usable. newest() then compares the kept items with the running version. Whether a
 * signature is present or genuine is not decided here.
 */
#include "settings/AppcastItem.h"

#include "records/DecodeError.h"

#include <QVersionNumber>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

const QString kSparkle = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// Feeds put the version on the item or on its enclosure; both are accepted, the item's first.
QString sparkleAttribute(const QXmlStreamAttributes &attributes, const QString &name)
{
    return attributes.value(kSparkle, name).toString();
}

// Tests for Unicode's control category: a line feed or tab counts, an ordinary space does not.
bool hasControl(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

QList<AppcastItem> AppcastItem::parse(const QByteArray &feed)
{
    QXmlStreamReader xml(feed);
    QList<AppcastItem> items;
    bool sawRss = false;
    // Set only between an item's start and end tags, so version elements directly under the
    // channel are ignored.
    std::optional<AppcastItem> item;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("rss")) {
                sawRss = true;
            } else if (name == QLatin1String("item")) {
                item.emplace();
            } else if (item && xml.namespaceUri() == kSparkle && name == QLatin1String("version")) {
                // Assigns whatever is there already, while the enclosure below fills only an empty
                // field; so the item's own version wins whichever comes first.
                item->version = xml.readElementText().trimmed();
            } else if (item && xml.namespaceUri() == kSparkle &&
                       name == QLatin1String("shortVersionString")) {
                item->shortVersion = xml.readElementText().trimmed();
            } else if (item && name == QLatin1String("enclosure")) {
                const QXmlStreamAttributes attributes = xml.attributes();
                item->url = QUrl(attributes.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
                bool ok = false;
                const qint64 length = attributes.value(QStringLiteral("length")).toLongLong(&ok);
                // A missing or unreadable length becomes -1, which fails the `length > 0` test at
                // the closing tag.
                item->length = ok ? length : -1;
                // Sparkle's edSignature covers the bytes only; it is not read.
                item->signature = QByteArray::fromBase64(
                    attributes.value(signatureNamespace, QStringLiteral("signature")).toLatin1(),
                    QByteArray::AbortOnBase64DecodingErrors);
                // Ed25519 signatures are 64 bytes long. Any other size counts as no signature, but
                // the item itself stays.
                if (item->signature.size() != 64) item->signature.clear();
                if (item->version.isEmpty())
                    item->version = sparkleAttribute(attributes, QStringLiteral("version"));
                if (item->shortVersion.isEmpty())
                    item->shortVersion = sparkleAttribute(attributes, QStringLiteral("shortVersionString"));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("item") && item) {
            if (item->shortVersion.isEmpty()) item->shortVersion = item->version;
            // The signed statement puts each version on a line of its own.
            const bool usable = !item->version.isEmpty() && !hasControl(item->version) &&
                                !hasControl(item->shortVersion) && item->url.isValid() &&
                                (item->url.scheme() == QLatin1String("https") ||
                                 item->url.scheme() == QLatin1String("http")) &&
                                item->length > 0;
            if (usable) items.append(*item);
            item.reset();
        }
    }
    // Checked after the loop because atEnd() also turns true on an XML error; items gathered
    // before the error are then dropped with it.
    if (xml.hasError() || !sawRss)
        throw DecodeError(QStringLiteral("appcast"),
                          xml.hasError() ? xml.errorString() : QStringLiteral("not an RSS feed"));
    return items;
}

std::optional<AppcastItem> AppcastItem::newest(const QList<AppcastItem> &items, const QString &current)
{
    // Compared number by number, not as text: with 1.9.0 running, 1.10.0 is newer. Text without a
    // leading number gives a null version, so such an item never passes the test below.
    const QVersionNumber running = QVersionNumber::fromString(current);
    std::optional<AppcastItem> best;
    for (const AppcastItem &item : items) {
        const QVersionNumber version = QVersionNumber::fromString(item.version);
        if (version <= running) continue;
        // Strictly newer only, so of two items with the same version the earlier one in the feed
        // stays.
        if (!best || QVersionNumber::fromString(best->version) < version) best = item;
    }
    return best;
}

// Reads an appcast feed as the updater does and checks what it takes from it: every item it keeps names a
// version and a display version on one line each (they go into the signed statement line by line), a
// download and a positive length, and a signature that is either absent or whole. The newest item is
// newer than the running version, whatever the feed lists.
#include "records/DecodeError.h"
#include "settings/AppcastItem.h"
#include "settings/UpdateSignature.h"

#include <QVersionNumber>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

bool oneLine(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray feed(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<AppcastItem> items;
    try {
        items = AppcastItem::parse(feed);
    } catch (const DecodeError &) {
        return 0;
    }
    for (const AppcastItem &item : std::as_const(items)) {
        if (item.version.isEmpty() || item.shortVersion.isEmpty()) fail("an item without a version", item.version);
        if (!oneLine(item.version) || !oneLine(item.shortVersion)) fail("a version with a control", item.version);
        if (item.length <= 0) fail("a length that is not positive", QString::number(item.length));
        if (!item.url.isValid() ||
            (item.url.scheme() != QLatin1String("https") && item.url.scheme() != QLatin1String("http")))
            fail("a download that is not http(s)", item.url.toString());
        if (!item.signature.isEmpty() && item.signature.size() != 64)
            fail("a partial signature", QString::number(item.signature.size()));
        // Exactly five lines: nothing in the versions can shift the fields.
        const QByteArray statement = UpdateSignature::statement(item.version, item.shortVersion, item.length,
                                                                QByteArray(32, '\0'));
        if (statement.count('\n') != 5) fail("a statement of another shape", QString::fromUtf8(statement));
    }
    const QString running = QStringLiteral("1.4.2");
    if (const auto newest = AppcastItem::newest(items, running))
        if (QVersionNumber::fromString(newest->version) <= QVersionNumber::fromString(running))
            fail("offers a version not newer than the running one", newest->version);
    return 0;
}

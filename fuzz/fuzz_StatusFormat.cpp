// What `--print-status` and `--watch` print. First byte even: the rest is a status report as a running
// instance sends it to watchers (read as `--watch` reads it); odd: the rest is split at NUL bytes into the
// report's four texts. Every format must give one line without C0 or C1 controls or bidirectional
// overrides, and the JSON formats must decode to texts without them (tooltips keep their line breaks).
#include "state/StatusFormat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", what, text.toUtf8().toPercentEncoding(" <>&\"':;,./{}[]").constData());
    std::abort();
}

bool inert(const QString &text, bool breaks)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' && breaks) continue;
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || (u >= 0x202a && u <= 0x202e) ||
            (u >= 0x2066 && u <= 0x2069) || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

void check(const StatusReport &report)
{
    for (const QString &name : StatusFormat::names()) {
        const QString text = StatusFormat::parse(name)->text(report);
        if (!inert(text, false)) fail("a control in the printed line", text);
        if (name == QLatin1String("plain") || name == QLatin1String("genmon")) continue;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        if (!document.isObject()) fail("not one JSON object", text);
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!inert(it.value().toString(),
                       it.key() == QLatin1String("tooltip") || it.key() == QLatin1String("error")))
                fail("a control in a decoded value", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if ((data[0] & 1) == 0) {
        const std::optional<StatusReport> report = StatusReport::fromJson(rest);
        if (!report) return 0;
        // What a watcher reads, an instance could have sent: it reads back the same.
        if (StatusReport::fromJson(report->toJson()) != report) fail("reads back differently", report->line);
        check(*report);
    } else {
        const QList<QByteArray> parts = rest.split('\0');
        const auto part = [&parts](int i) { return i < parts.size() ? QString::fromUtf8(parts.at(i)) : QString(); };
        check({part(0), part(1), part(2), part(3)});
    }
    return 0;
}

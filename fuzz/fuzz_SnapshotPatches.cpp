// Sequences of delta patches, as a client meets them poll after poll: the input is a stored document and
// up to 16 patches, split at NUL bytes, each sent as the delta from the version held. Each patch is
// bounded on its own; the property is that the document the client holds never grows past the
// whole-answer cap, however many patches come (past it, the client fetches the whole document).
#include "backend/SnapshotAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint64 kCap = 16 * 1024;

[[noreturn]] void fail(qsizetype size, int step)
{
    std::fprintf(stderr, "held document of %lld bytes after patch %d\n", static_cast<long long>(size), step);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    if (parts.size() < 2) return 0;
    const QJsonDocument first = QJsonDocument::fromJson(parts.first());
    if (!first.isObject() && !first.isArray()) return 0;
    SnapshotRecord held{QStringLiteral("k"), 1, QStringLiteral("b1"), 0, first.toJson(QJsonDocument::Compact)};
    if (held.data.size() > kCap) return 0;
    for (int step = 1; step < parts.size() && step <= 16; ++step) {
        const QJsonDocument patch = QJsonDocument::fromJson(parts.at(step));
        if (!patch.isArray()) continue;
        const QJsonObject delta{{QStringLiteral("kind"), QStringLiteral("delta")},
                                {QStringLiteral("baseVersion"), held.version},
                                {QStringLiteral("build"), held.build},
                                {QStringLiteral("version"), held.version + 1},
                                {QStringLiteral("patch"), patch.array()}};
        const SnapshotAnswer answer = SnapshotAnswer::read(QJsonDocument(delta).toJson(QJsonDocument::Compact), held,
                                                           false, held.key, kCap);
        if (answer.outcome != SnapshotAnswer::Outcome::Document) return 0; // a whole fetch from here
        if (answer.stored.data.size() > kCap) fail(answer.stored.data.size(), step);
        held = answer.stored;
    }
    return 0;
}

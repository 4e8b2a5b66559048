// The snapshot service's answers and the client's cache files. First byte even: the rest is a cache file,
// which must read back the same once written out again. Odd: the rest is a stored document and an answer
// body split at the first NUL (bit 1 of the first byte: only a whole document will do); what the client
// keeps from it must be a JSON object or array under its key, and a patched one within the cap.
#include "backend/SnapshotAnswer.h"

#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint64 kCap = 64 * 1024;

[[noreturn]] void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.left(200).toPercentEncoding().constData());
    std::abort();
}

void readFile(const QByteArray &bytes)
{
    const std::optional<SnapshotRecord> record = SnapshotRecord::fromFile(bytes);
    if (!record) return;
    if (SnapshotRecord::fromFile(record->toFile()) != record) fail("reads back differently", bytes);
}

void readAnswer(const QByteArray &input, bool fullOnly)
{
    const qsizetype split = input.indexOf('\0');
    if (split < 0) return;
    const SnapshotRecord stored{QStringLiteral("k"), 7, QStringLiteral("b1"), 0, input.left(split)};
    const QByteArray body = input.mid(split + 1);
    const SnapshotAnswer answer = SnapshotAnswer::read(body, stored, fullOnly, QStringLiteral("k"), kCap);
    if (answer.outcome != SnapshotAnswer::Outcome::Document) return;
    if (answer.stored.key != QLatin1String("k")) fail("kept under another key", body);
    const QJsonDocument document = QJsonDocument::fromJson(answer.stored.data);
    if (!document.isObject() && !document.isArray()) fail("kept a document that is not JSON", answer.stored.data);
    if (!fullOnly && body.contains("delta") && answer.stored.data.size() > kCap)
        fail("patched past the cap", QByteArray::number(answer.stored.data.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if ((data[0] & 1) == 0)
        readFile(rest);
    else
        readAnswer(rest, data[0] & 2);
    return 0;
}

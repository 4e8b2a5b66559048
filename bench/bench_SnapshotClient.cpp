// The dashboard's hot paths on a large workspace served by the sandbox (300 ad accounts): decoding
// the payload, and bringing a held document up to date with a delta patch (parse the held bytes,
// apply the patch, serialize again, as a revalidation does). Throughput is in bytes of the document.

#include "SandboxProcess.h"
#include "backend/SnapshotClient.h"
#include "backend/SnapshotPatch.h"
#include "records/Payload.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

struct Documents {
    QByteArray held;  // the document the client holds
    QJsonArray patch; // the operations that bring it to the next version
    QByteArray next;  // the next version, for checking the patch
};

// Filled once by load() before the benchmarks run, which then only read it.
Documents documents;

// Without have the request asks for the whole document; with it, the version already held is named
// so that the service can answer with a delta.
QJsonObject snapshot(SandboxProcess &sandbox, const QString &cookie, const QString &p, std::optional<qint64> have)
{
    // p is JSON, whose quotes and braces must be percent-encoded to survive in a query string.
    QString query = QStringLiteral("api/snapshot/widget.line?p=") + QString::fromLatin1(QUrl::toPercentEncoding(p));
    if (have)
        query += QStringLiteral("&have=%1").arg(*have);
    const SandboxProcess::Response response = sandbox.request("GET", query, {}, {}, cookie);
    return response.json().toObject();
}

// QJsonDocument wraps only an array or an object, so any value that is not an array goes through
// toObject() and a scalar or null comes out as {}.
QByteArray compact(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The sandbox lives only as long as this call; the documents are copied out, so no benchmark talks
// to it.
bool load()
{
    SandboxProcess sandbox;
    if (!sandbox.isRunning()) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString()));
        return false;
    }
    if (sandbox.control("POST", QStringLiteral("accounts"), {{"count", 300}}).isUndefined())
        return false;
    const QString cookie = sandbox.mintSession();
    const QString p = QStringLiteral(R"({"include":"table","timeframe":"last_30"})");

    const QJsonObject full = snapshot(sandbox, cookie, p, std::nullopt);
    // The step is 21,600,000 milliseconds, taken between the first two requests so that the held
    // version falls behind.
    sandbox.advanceClock(6 * 60 * 60 * 1000); // six hours of new figures
    const QJsonObject delta = snapshot(sandbox, cookie, p, full.value("version").toInteger());
    // Fetched without moving the clock again, so that it can serve as the expected result of
    // applying the delta.
    const QJsonObject current = snapshot(sandbox, cookie, p, std::nullopt);
    // A reply of another kind carries no usable patch, and the patch benchmarks would have nothing
    // to measure.
    if (delta.value("kind").toString() != QLatin1String("delta")) {
        std::fprintf(stderr, "the sandbox sent no delta\n");
        return false;
    }
    documents = {compact(full.value("data")), delta.value("patch").toArray(), compact(current.value("data"))};
    return true;
}

void BM_decodePayload(benchmark::State &state)
{
    for (auto _ : state) {
        Payload payload = Payload::fromJson(documents.held);
        benchmark::DoNotOptimize(payload);
    }
    state.SetBytesProcessed(state.iterations() * documents.held.size());
    state.counters["document_KB"] = double(documents.held.size()) / 1024;
}

void BM_applyDelta(benchmark::State &state)
{
    // Declared outside the loop so that the last iteration's output can be checked once timing has
    // ended.
    QByteArray result;
    for (auto _ : state) {
        const QJsonDocument held = QJsonDocument::fromJson(documents.held);
        const auto patched = SnapshotPatch::apply(held.object(), documents.patch);
        result = QJsonDocument(patched->toObject()).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(result);
    }
    // Both sides are parsed before comparing, so the check is on content rather than on the exact
    // bytes. One check is enough, since each iteration starts from the same held bytes and patch.
    if (QJsonDocument::fromJson(result) != QJsonDocument::fromJson(documents.next))
        state.SkipWithError("the patched document differs from the service's");
    state.SetBytesProcessed(state.iterations() * documents.held.size());
    state.counters["operations"] = double(documents.patch.size());
}

void BM_applyPatchOnly(benchmark::State &state)
{
    // Parsed once ahead of the loop, which leaves parsing and serializing out of the timing; the
    // gap to BM_applyDelta is their cost.
    const QJsonObject held = QJsonDocument::fromJson(documents.held).object();
    for (auto _ : state) {
        auto patched = SnapshotPatch::apply(held, documents.patch);
        benchmark::DoNotOptimize(patched);
    }
    // Counted in bytes of the held document, not of the patch, to stay comparable with
    // BM_applyDelta.
    state.SetBytesProcessed(state.iterations() * documents.held.size());
    state.counters["operations"] = double(documents.patch.size());
}

} // namespace

BENCHMARK(BM_decodePayload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_applyDelta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_applyPatchOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Loading comes before any benchmark runs, so a failed load exits with 1 instead of timing
    // empty documents.
    if (!load())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

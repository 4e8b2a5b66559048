// Reads sign-in callback links. Even first byte: the rest is a link as the desktop hands it over. Odd: the
// rest is a code and a state, percent-encoded into a link as a web service would; both must come back
// exactly as sent.
#include "state/AuthCallback.h"

#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

[[noreturn]] void fail(const char *what, const QString &url)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(url));
    std::abort();
}

void readLink(const QString &text)
{
    for (const QUrl::ParsingMode mode : {QUrl::StrictMode, QUrl::TolerantMode}) {
        const QUrl url(text, mode);
        const auto callback = AuthCallback::fromUrl(url);
        if (callback && (callback->code.isEmpty() || callback->state.isEmpty()))
            fail("an empty code or state", text);
        // A second launch hands the link on to the running one encoded; it must read the same there.
        if (url.isValid() &&
            AuthCallback::fromUrl(QUrl::fromEncoded(url.toEncoded(), QUrl::StrictMode)) != callback)
            fail("reads differently after the hop to the running instance", text);
    }
}

void roundTrip(FuzzedDataProvider &in)
{
    const bool codeFirst = in.ConsumeBool();
    const QString code = QString::fromStdString(in.ConsumeRandomLengthString(64));
    const QString state = QString::fromStdString(in.ConsumeRemainingBytesAsString());
    const QString encodedCode = QString::fromLatin1(QUrl::toPercentEncoding(code));
    const QString encodedState = QString::fromLatin1(QUrl::toPercentEncoding(state));
    const QString link = QStringLiteral("marlowfin-menubar://auth?") +
                         (codeFirst ? QStringLiteral("code=%1&state=%2").arg(encodedCode, encodedState)
                                    : QStringLiteral("state=%2&code=%1").arg(encodedCode, encodedState));
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid()) fail("an encoded link is not valid", link);
    const auto callback = AuthCallback::fromUrl(url);
    if (code.isEmpty() || state.isEmpty()) {
        if (callback) fail("accepted an empty code or state", link);
        return;
    }
    if (!callback) fail("refused a link with a code and a state", link);
    if (callback->code != code) fail("the code changed", link);
    if (callback->state != state) fail("the state changed", link);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    if (data[0] & 1) {
        FuzzedDataProvider in(data + 1, size - 1);
        roundTrip(in);
    } else {
        readLink(QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)));
    }
    return 0;
}

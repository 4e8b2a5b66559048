// Feeds arbitrary lines, as another process on the socket could send them, to the instance message
// parser, and checks that what it accepts is well formed and reads back unchanged once re-sent.
#include "app/InstanceMessage.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "instance message: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<InstanceMessage> message = InstanceMessage::parse(line);
    if (!message) return 0;
    using Kind = InstanceMessage::Kind;
    if (message->kind == Kind::Urls) {
        if (message->urls.isEmpty()) fail("links without any");
        for (const QUrl &url : message->urls)
            if (!url.isValid() || url.scheme().isEmpty()) fail("a link that is not absolute");
    } else if (!message->urls.isEmpty()) {
        fail("links with a command");
    }
    const QByteArray again = message->encode();
    if (!again.endsWith('\n') || again.count('\n') != 1) fail("not one line");
    if (InstanceMessage::parse(again) != message) fail("changed when sent again");
    return 0;
}

// Feeds arbitrary JSON to every record decoder: the first byte picks the record, the rest is the body.
// A decoder may only fail with a DecodeError that says what is wrong; records that are written back
// (to the caches on disk) must read back equal.
#include "records/AdAccount.h"
#include "records/AdAccountList.h"
#include "records/BudgetProgressSetting.h"
#include "records/CardDelta.h"
#include "records/DashboardChart.h"
#include "records/DashboardTemplate.h"
#include "records/DashboardTemplateList.h"
#include "records/DecodeError.h"
#include "records/DesktopNotification.h"
#include "records/DesktopNotificationBatch.h"
#include "records/MeResponse.h"
#include "records/NotificationPreferences.h"
#include "records/Payload.h"
#include "records/SourceMetrics.h"
#include "records/SourcesTablePayload.h"
#include "records/TemplateSyncSetting.h"
#include "records/TrendChartData.h"
#include "records/TrendChartDisplay.h"
#include "records/TrendDay.h"
#include "records/TrendSeries.h"
#include "records/User.h"
#include "records/Workspace.h"
#include "records/WorkspaceList.h"

#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>

namespace {

// The abort makes libFuzzer report a crash and save the input that caused it; returning or merely
// printing would let the run carry on as if the check had passed.
[[noreturn]] void fail(const char *record, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", record, what);
    std::abort();
}

// T needs a default constructor and a static fromJson that takes the bytes; a T with toJson also
// needs operator==. An exception other than DecodeError is not caught here, so it ends the run as
// a crash.
template <typename T> void decode(const char *record, const QByteArray &json)
{
    T value;
    try {
        value = T::fromJson(json);
    } catch (const DecodeError &error) {
        if (error.problem.isEmpty()) fail(record, "a decode error without a problem");
        return;
    }
    // Settled at compile time for each T, so a record without toJson skips the round trip and
    // needs no comparison operator.
    if constexpr (requires { value.toJson(); }) {
        const QByteArray written = QJsonDocument(value.toJson()).toJson(QJsonDocument::Compact);
        try {
            // Records are compared, not texts, because the input may spell the same record with
            // other spacing or member order.
            if (!(T::fromJson(written) == value)) fail(record, "reads back different from what was written");
        } catch (const DecodeError &error) {
            // Printed before fail aborts, since the input libFuzzer saves is the first text and
            // not this rewritten one.
            std::fprintf(stderr, "%s\n%s\n", written.constData(), error.what());
            fail(record, "cannot read back what it wrote");
        }
    }
}

using Decode = void (*)(const char *, const QByteArray &);

struct Kind {
    const char *name;
    Decode decode;
};

// New records go at the end, so that the corpus keeps its kinds.
const Kind kKinds[] = {
    {"Payload", decode<Payload>},
    {"SourcesTablePayload", decode<SourcesTablePayload>},
    {"DashboardChart", decode<DashboardChart>},
    {"WorkspaceList", decode<WorkspaceList>},
    {"MeResponse", decode<MeResponse>},
    {"AdAccountList", decode<AdAccountList>},
    {"DashboardTemplateList", decode<DashboardTemplateList>},
    {"DesktopNotificationBatch", decode<DesktopNotificationBatch>},
    {"NotificationPreferences", decode<NotificationPreferences>},
    {"CardDelta", decode<CardDelta>},
    {"SourceMetrics", decode<SourceMetrics>},
    {"TrendChartData", decode<TrendChartData>},
    {"TrendChartDisplay", decode<TrendChartDisplay>},
    {"TrendSeries", decode<TrendSeries>},
    {"TrendDay", decode<TrendDay>},
    {"TemplateSyncSetting", decode<TemplateSyncSetting>},
    {"BudgetProgressSetting", decode<BudgetProgressSetting>},
    {"DesktopNotification", decode<DesktopNotification>},
    {"DashboardTemplate", decode<DashboardTemplate>},
    {"Workspace", decode<Workspace>},
    {"AdAccount", decode<AdAccount>},
    {"User", decode<User>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without a first byte there is no kind to pick, and size - 1 below would wrap around.
    if (size == 0) return 0;
    // The remainder keeps each byte value within the table: with 22 entries, byte 48 gives 48 % 22
    // = 4, which is MeResponse.
    const Kind &kind = kKinds[data[0] % std::size(kKinds)];
    // An input of one byte is still a case: the decoder then gets an empty body.
    kind.decode(kind.name, QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)));
    return 0;
}

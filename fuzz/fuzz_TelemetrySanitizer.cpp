// Feeds arbitrary property maps and crash reports to the analytics sanitizer and checks what it lets
// through: only known keys, finite numbers, short strings and the fixed limits of a crash report.
#include "analytics/TelemetrySanitizer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>

namespace {

// The list serves twice: map draws property names from it, and check accepts the same names. A key
// added here is therefore both tried and allowed. The exception is email, which is drawn but taken
// out of the accepted set, so the run fails if it comes through as a property.
const char *const kKeys[] = {
    "$lib",
    "$os_version",
    "$screen_width",
    "$geoip_disable",
    "$group_key",
    "$groups",
    "workspace",
    "feature",
    "activity_kind",
    "telemetry_version",
    "client",
    "traffic_type",
    "startup_ms",
    "platform",
    "duration_ms",
    "transition",
    "interaction_id",
    "range_preset",
    "range_days",
    "range_bucket",
    "filter_kind",
    "filter_count",
    "column_count",
    "breakdown",
    "$exception_level",
    "kind",
    "$exception_list",
    "$debug_images",
    "type",
    "value",
    "module",
    "thread_id",
    "mechanism",
    "stacktrace",
    "frames",
    "instruction_addr",
    "image_addr",
    "symbol_addr",
    "in_app",
    "package",
    "filename",
    "function",
    "lineno",
    "colno",
    "chunk_id",
    "map_id",
    "method_synthetic",
    "handled",
    "synthetic",
    "meta",
    "signal",
    "mach",
    "name",
    "number",
    "code",
    "subcode",
    "exception",
    "debug_id",
    "image_vmaddr",
    "image_size",
    "arch",
    "code_file",
    "debug_file",
    "email",
};

// Samples with a recognisable form, such as paths, addresses in memory, identifiers and event
// values, which random bytes would rarely spell. text adds up to 8 bytes to the one it picks, so
// each can turn up whole or slightly altered.
const char *const kTexts[] = {
    "automation/editor",
    "a//b",
    "/home/name/src/main.cpp?u=/home/name@example.com",
    "C:\\Users\\name\\x.dll",
    "SIGSEGV",
    "0x7fff0000",
    "0x00000000000000001",
    "com.northquay.marlowfin@1.2.3+4",
    "std.runtime_error",
    "Store::refresh(bool)",
    "native",
    "interactive",
    "last_7",
    "custom",
    "launch",
    "adset",
    "name@example.com",
    "0123456789abcdef0123456789abcdef",
    "ABCDEF01-2345",
    "lib/x.qml#/Users/name",
    "",
    "?",
    "#/",
    "x86_64",
};

// Names to try, not a list of what is allowed: the fuzz entry point asks allowedEvents about the
// name of an event that is kept.
const char *const kEvents[] = {
    "app_started",     "feature_viewed",  "screen_timing",     "date_range_changed",
    "filters_changed", "columns_changed", "breakdown_changed", "$identify",
    "$groupidentify",  "$exception",      "$screen",           "other",
};

template <typename T, std::size_t N> const T &pick(FuzzedDataProvider &in, const T (&list)[N])
{
    return list[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

// Half of the draws start from a sample. The others may run to 200 bytes, which is past the 160
// characters checkValues accepts, so the sanitizer also meets strings that are too long.
QString text(FuzzedDataProvider &in)
{
    if (in.ConsumeBool())
        return QString::fromUtf8(pick(in, kTexts)) + QString::fromStdString(in.ConsumeRandomLengthString(8));
    return QString::fromStdString(in.ConsumeRandomLengthString(200));
}

// Declared ahead because map and value call each other.
QVariantMap map(FuzzedDataProvider &in, int depth);

// Cases 7 to 9 nest and the lower ones do not. Past depth 4 only cases 0 to 6 can be drawn, which
// ends the recursion: starting from depth 0, containers appear at depths 0 to 4 and everything at
// depth 5 is a plain value.
QVariant value(FuzzedDataProvider &in, int depth)
{
    switch (in.ConsumeIntegralInRange(0, depth > 4 ? 6 : 9)) {
    case 0:
        return text(in);
    case 1:
        return in.ConsumeFloatingPoint<double>();
    case 2: {
        // ConsumeFloatingPoint in the case above gives finite values only, so NaN and the
        // infinities have to be offered here for the finite check in checkValues to be put to use.
        const double special[] = {std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  1e300,
                                  -0.0,
                                  0.5};
        return pick(in, special);
    }
    case 3:
        return in.ConsumeBool();
    case 4:
        // Wrapped with fromValue so that the variant holds a 64-bit integer and not a double; the
        // next integer case does the same without a sign.
        return QVariant::fromValue(in.ConsumeIntegral<qint64>());
    case 5:
        return QVariant::fromValue(in.ConsumeIntegral<quint64>());
    // An empty variant and a byte array are both types that checkValues refuses, so neither may
    // come out of the sanitizer as it went in.
    case 6:
        return in.ConsumeBool() ? QVariant()
                                : QVariant(QByteArray::fromStdString(in.ConsumeRandomLengthString(16)));
    case 7:
        return map(in, depth + 1);
    case 8: {
        QVariantList list;
        const int count = in.ConsumeIntegralInRange(0, 12);
        // Stops once the input is used up, so a large count drawn near its end does not pad the
        // list with default values.
        for (int i = 0; i < count && in.remaining_bytes() > 0; ++i)
            list.append(value(in, depth + 1));
        return list;
    }
    default: {
        // Long lists of one entry reach the limits on entries, frames and images cheaply.
        const QVariant entry = value(in, depth + 1);
        // Up to 700 copies, which is above each list limit that check tests: 10 exceptions, 300
        // frames and 500 images. The entry is drawn in a statement of its own, so it comes before
        // the length in the input.
        return QVariantList(in.ConsumeIntegralInRange(0, 700), entry);
    }
    }
}

QVariantMap map(FuzzedDataProvider &in, int depth)
{
    QVariantMap out;
    const int count = in.ConsumeIntegralInRange(0, 10);
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        const QString key = in.ConsumeBool() ? QString::fromUtf8(pick(in, kKeys)) : text(in);
        // A key drawn twice replaces its earlier value, so the map may hold fewer entries than
        // count. The depth is passed on unchanged, because value already added one when it called
        // map.
        out.insert(key, value(in, depth));
    }
    return out;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "sanitizer let through: %s\n", what);
    std::abort();
}

// Walks maps and lists down to their plain values, each of which must be a finite number, a string
// of at most 160 UTF-16 units or a bool.
void checkValues(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        for (const QVariant &inner : value.toMap())
            checkValues(inner);
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &inner : value.toList())
            checkValues(inner);
    } else if (TelemetrySanitizer::isNumber(value)) {
        if (!std::isfinite(value.toDouble())) fail("a number that is not finite");
    } else if (value.typeId() == QMetaType::QString) {
        if (value.toString().size() > 160) fail("a long string");
    } else if (value.typeId() != QMetaType::Bool) {
        // An invalid variant also ends here, so a property without a value has to be left out and
        // not passed on empty.
        fail("a value of another type");
    }
}

// Run on the result of both sanitizer calls in the entry point, so the rules here must hold for
// each of them.
void check(const QVariantMap &properties)
{
    // Built on the first call and kept, since the fuzzer calls this function many times in one
    // process.
    static const QSet<QString> known = [] {
        QSet<QString> names;
        for (const char *key : kKeys)
            names.insert(QString::fromUtf8(key));
        // Further names that are accepted in a result, though map does not draw them from kKeys.
        for (const char *key : {"$lib_version",
                                "$app_name",
                                "$app_version",
                                "$app_build",
                                "$app_namespace",
                                "$os_name",
                                "$device_type",
                                "$device_manufacturer",
                                "$device_model",
                                "$is_emulator",
                                "$is_testflight",
                                "$is_sideloaded",
                                "$is_ios_running_on_mac",
                                "$is_mac_catalyst_app",
                                "$session_id",
                                "$window_id",
                                "$screen_height",
                                "$process_person_profile",
                                "$group_type",
                                "session_restore_ms",
                                "$exception_source"})
            names.insert(QString::fromUtf8(key));
        // Must come after the loop over kKeys, which has just added it.
        names.remove(QStringLiteral("email"));
        return names;
    }();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!known.contains(it.key())) fail("an unknown property");
        checkValues(it.value());
    }
    // A missing property, or one that is not a list, reads as an empty list and passes the limit.
    const QVariantList exceptions = properties.value(QStringLiteral("$exception_list")).toList();
    if (exceptions.size() > 10) fail("more than 10 exceptions");
    for (const QVariant &entry : exceptions) {
        const QVariantMap exception = entry.toMap();
        // Passes when the message is missing or empty; text of any length in it fails.
        if (!exception.value(QStringLiteral("value")).toString().isEmpty()) fail("an exception message");
        const QVariantMap stack = exception.value(QStringLiteral("stacktrace")).toMap();
        // The limit is for each exception on its own, not for the whole report.
        if (stack.value(QStringLiteral("frames")).toList().size() > 300) fail("more than 300 frames");
    }
    if (properties.value(QStringLiteral("$debug_images")).toList().size() > 500) fail("more than 500 images");
    // Everything that passes must have a JSON form.
    QJsonDocument(QJsonObject::fromVariantMap(properties)).toJson(QJsonDocument::Compact);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each draw below uses up input, so their order is part of what a saved corpus file means.
    FuzzedDataProvider in(data, size);
    const QString name = in.ConsumeBool() ? QString::fromUtf8(pick(in, kEvents)) : text(in);
    const QString distinctId = in.ConsumeBool() ? QStringLiteral("usr_1") : text(in);
    const bool signedIn = in.ConsumeBool();
    const bool active = in.ConsumeBool();
    QVariantMap properties = map(in, 0);
    // Replaces whatever map drew under this key, so that exception reports come up often. The
    // value may be of any kind, not just a list, and it starts at depth 1, which leaves it one
    // level less to nest.
    if (in.ConsumeBool()) properties.insert(QStringLiteral("$exception_list"), value(in, 1));
    // The group id is the one in the identity below, as usr_1 is its user id, so events that agree
    // with the signed-in identity occur along with ones that do not.
    if (in.ConsumeBool())
        properties.insert(QStringLiteral("$groups"),
                          QVariantMap{{QStringLiteral("workspace"), QStringLiteral("org_1")}});

    // Checked on its own first, because sanitize may drop the event, and then there would be no
    // properties to look at.
    check(TelemetrySanitizer::properties(name, properties));
    // Signed out is given as no identity at all, not as one with empty ids.
    const std::optional<TelemetryIdentity> identity =
        signedIn ? std::optional(TelemetryIdentity{QStringLiteral("usr_1"), QStringLiteral("org_1")})
                 : std::nullopt;
    const AnalyticsEvent event{name, distinctId, properties, {}, {}};
    // A dropped event is a valid outcome and ends the run without a check.
    if (const auto kept = TelemetrySanitizer::sanitize(event, identity, active)) {
        if (!TelemetrySanitizer::allowedEvents().contains(kept->name)) fail("an unknown event");
        check(kept->properties);
    }
    return 0;
}

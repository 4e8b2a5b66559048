#include "analytics/TelemetrySanitizer.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <cmath>

using Rule = TelemetrySanitizer::Rule;
using Rules = TelemetrySanitizer::Rules;

namespace {

const QString kException = QStringLiteral("$exception");
const QString kGroups = QStringLiteral("$groups");
const QString kWorkspace = QStringLiteral("workspace");

QRegularExpression pattern(const char *text)
{
    return QRegularExpression(QString::fromLatin1(text));
}

const QRegularExpression &tokenPattern()
{
    static const QRegularExpression p = pattern(R"(^[A-Za-z0-9_/+.-]{1,40}\z)");
    return p;
}
const QRegularExpression &interactionPattern()
{
    static const QRegularExpression p = pattern(R"(^[0-9a-f]{32}\z)");
    return p;
}
const QRegularExpression &addressPattern()
{
    static const QRegularExpression p = pattern(R"(^0x[0-9a-fA-F]{1,16}\z)");
    return p;
}
const QRegularExpression &kindPattern()
{
    static const QRegularExpression p = pattern(R"(^[a-z_]{1,24}\z)");
    return p;
}
const QRegularExpression &debugIdPattern()
{
    static const QRegularExpression p = pattern(R"(^[0-9A-Fa-f-]{8,64}\z)");
    return p;
}
const QRegularExpression &mapIdPattern()
{
    static const QRegularExpression p =
        pattern(R"(^(?:[0-9A-Fa-f-]{8,64}|com\.northquay\.marlowfin@[0-9]+(?:\.[0-9]+){0,3}\+[0-9]+)\z)");
    return p;
}
const QRegularExpression &mechanismPattern()
{
    static const QRegularExpression p = pattern(R"(^[A-Za-z0-9_.]{1,48}\z)");
    return p;
}
const QRegularExpression &signalPattern()
{
    static const QRegularExpression p = pattern(R"(^SIG[A-Z0-9]{1,12}\z)");
    return p;
}
const QRegularExpression &archPattern()
{
    static const QRegularExpression p = pattern(R"(^[A-Za-z0-9_-]{1,16}\z)");
    return p;
}

bool isString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isBool(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool;
}

bool oneOf(const QVariant &value, std::initializer_list<const char *> choices)
{
    if (!isString(value)) return false;
    const QString text = value.toString();
    return std::any_of(choices.begin(), choices.end(),
                       [&text](const char *choice) { return text == QLatin1String(choice); });
}

const Rules &standardRules()
{
    static const Rules rules = [] {
        Rules list;
        for (const char *name :
             {"$lib", "$lib_version", "$app_name", "$app_version", "$app_build", "$app_namespace", "$os_name",
              "$os_version", "$device_type", "$device_manufacturer", "$device_model", "$session_id",
              "$window_id", "$group_type", "$group_key"})
            list.append({QString::fromLatin1(name), Rule::Text});
        for (const char *name : {"$is_emulator", "$is_testflight", "$is_sideloaded", "$is_ios_running_on_mac",
                                 "$is_mac_catalyst_app", "$process_person_profile", "$geoip_disable"})
            list.append({QString::fromLatin1(name), Rule::Bool});
        for (const char *name : {"$screen_width", "$screen_height"})
            list.append({QString::fromLatin1(name), Rule::Int});
        return list;
    }();
    return rules;
}

const Rules &commonRules()
{
    static const Rules rules = {
        {QStringLiteral("feature"), Rule::Token},         {QStringLiteral("activity_kind"), Rule::Activity},
        {QStringLiteral("telemetry_version"), Rule::Int}, {QStringLiteral("client"), Rule::Token},
        {QStringLiteral("traffic_type"), Rule::Token},
    };
    return rules;
}

const QHash<QString, Rules> &eventRules()
{
    static const QHash<QString, Rules> rules = [] {
        const QPair<QString, Rule> interaction{QStringLiteral("interaction_id"), Rule::Interaction};
        QHash<QString, Rules> table;
        table.insert(QStringLiteral("app_started"), {{QStringLiteral("startup_ms"), Rule::Int},
                                                     {QStringLiteral("session_restore_ms"), Rule::Int},
                                                     {QStringLiteral("platform"), Rule::Token}});
        table.insert(QStringLiteral("screen_timing"), {{QStringLiteral("duration_ms"), Rule::Int},
                                                       {QStringLiteral("transition"), Rule::Transition}});
        table.insert(QStringLiteral("feature_viewed"), {interaction});
        table.insert(QStringLiteral("date_range_changed"), {{QStringLiteral("range_preset"), Rule::Preset},
                                                            {QStringLiteral("range_days"), Rule::Int},
                                                            {QStringLiteral("range_bucket"), Rule::Token},
                                                            interaction});
        table.insert(QStringLiteral("filters_changed"), {{QStringLiteral("filter_kind"), Rule::Token},
                                                         {QStringLiteral("filter_count"), Rule::Int},
                                                         interaction});
        table.insert(QStringLiteral("columns_changed"),
                     {{QStringLiteral("column_count"), Rule::Int}, interaction});
        table.insert(QStringLiteral("breakdown_changed"),
                     {{QStringLiteral("breakdown"), Rule::Breakdown}, interaction});
        table.insert(kException, {{QStringLiteral("$exception_level"), Rule::Token},
                                  {QStringLiteral("$exception_source"), Rule::Token},
                                  {QStringLiteral("kind"), Rule::Token}});
        return table;
    }();
    return rules;
}

void put(QVariantMap &out, const QString &key, const auto &value)
{
    if (value) out.insert(key, *value);
}

// The first `limit` entries of a list that are maps.
QList<QVariantMap> maps(const QVariant &value, qsizetype limit)
{
    QList<QVariantMap> found;
    if (value.typeId() != QMetaType::QVariantList) return found;
    for (const QVariant &entry : value.toList()) {
        if (found.size() >= limit) break;
        if (auto m = TelemetrySanitizer::map(entry)) found.append(*m);
    }
    return found;
}

QVariantMap frame(const QVariantMap &in)
{
    using S = TelemetrySanitizer;
    QVariantMap out;
    for (const char *name : {"instruction_addr", "image_addr", "symbol_addr"})
        put(out, QString::fromLatin1(name),
            S::matching(in.value(QString::fromLatin1(name)), addressPattern()));
    put(out, QStringLiteral("platform"), S::matching(in.value(QStringLiteral("platform")), kindPattern()));
    if (const QVariant inApp = in.value(QStringLiteral("in_app")); isBool(inApp))
        out.insert(QStringLiteral("in_app"), inApp);
    for (const char *name : {"module", "package", "filename"})
        put(out, QString::fromLatin1(name), S::safeName(in.value(QString::fromLatin1(name))));
    put(out, QStringLiteral("function"), S::symbol(in.value(QStringLiteral("function"))));
    for (const char *name : {"lineno", "colno"})
        put(out, QString::fromLatin1(name), S::integer(in.value(QString::fromLatin1(name)), 10'000'000));
    put(out, QStringLiteral("chunk_id"), S::matching(in.value(QStringLiteral("chunk_id")), debugIdPattern()));
    put(out, QStringLiteral("map_id"), S::matching(in.value(QStringLiteral("map_id")), mapIdPattern()));
    put(out, QStringLiteral("method_synthetic"),
        S::integer(in.value(QStringLiteral("method_synthetic")), INT_MAX));
    return out;
}

// Only the named numbers of a signal or Mach exception: other names could carry anything.
QVariantMap numbers(const QVariantMap &in, std::initializer_list<const char *> names)
{
    QVariantMap out;
    for (const char *name : names)
        put(out, QString::fromLatin1(name),
            TelemetrySanitizer::integer(in.value(QString::fromLatin1(name)), INT_MAX));
    return out;
}

QVariantMap mechanism(const QVariantMap &in)
{
    using S = TelemetrySanitizer;
    QVariantMap out;
    put(out, QStringLiteral("type"), S::matching(in.value(QStringLiteral("type")), mechanismPattern()));
    for (const char *name : {"handled", "synthetic"}) {
        if (const QVariant flag = in.value(QString::fromLatin1(name)); isBool(flag))
            out.insert(QString::fromLatin1(name), flag);
    }
    if (const auto meta = S::map(in.value(QStringLiteral("meta")))) {
        QVariantMap kept;
        if (const auto signal = S::map(meta->value(QStringLiteral("signal")))) {
            QVariantMap part = numbers(*signal, {"number", "code"});
            put(part, QStringLiteral("name"),
                S::matching(signal->value(QStringLiteral("name")), signalPattern()));
            if (!part.isEmpty()) kept.insert(QStringLiteral("signal"), part);
        }
        if (const auto mach = S::map(meta->value(QStringLiteral("mach")))) {
            const QVariantMap part = numbers(*mach, {"exception", "code", "subcode"});
            if (!part.isEmpty()) kept.insert(QStringLiteral("mach"), part);
        }
        if (!kept.isEmpty()) out.insert(QStringLiteral("meta"), kept);
    }
    return out;
}

QVariantMap exception(const QVariantMap &in)
{
    using S = TelemetrySanitizer;
    QVariantMap out;
    out.insert(QStringLiteral("type"),
               S::safeType(in.value(QStringLiteral("type"))).value_or(QStringLiteral("Exception")));
    out.insert(QStringLiteral("value"), QString(""));
    put(out, QStringLiteral("module"), S::safeName(in.value(QStringLiteral("module"))));
    put(out, QStringLiteral("thread_id"), S::integer(in.value(QStringLiteral("thread_id")), 100'000));
    if (const auto m = S::map(in.value(QStringLiteral("mechanism"))))
        out.insert(QStringLiteral("mechanism"), mechanism(*m));
    if (const auto stack = S::map(in.value(QStringLiteral("stacktrace")))) {
        QVariantMap rebuilt;
        put(rebuilt, QStringLiteral("type"),
            S::matching(stack->value(QStringLiteral("type")), kindPattern()));
        QVariantList frames;
        for (const QVariantMap &f : maps(stack->value(QStringLiteral("frames")), 300))
            frames.append(frame(f));
        rebuilt.insert(QStringLiteral("frames"), frames);
        out.insert(QStringLiteral("stacktrace"), rebuilt);
    }
    return out;
}

} // namespace

const QSet<QString> &TelemetrySanitizer::allowedEvents()
{
    static const QSet<QString> names = {
        QStringLiteral("app_started"),       QStringLiteral("app_foregrounded"),
        QStringLiteral("app_backgrounded"),  QStringLiteral("feature_viewed"),
        QStringLiteral("screen_timing"),     QStringLiteral("date_range_changed"),
        QStringLiteral("columns_changed"),   QStringLiteral("filters_changed"),
        QStringLiteral("breakdown_changed"), QStringLiteral("$identify"),
        QStringLiteral("$groupidentify"),    kException,
    };
    return names;
}

std::optional<AnalyticsEvent> TelemetrySanitizer::sanitize(AnalyticsEvent event,
                                                           const std::optional<TelemetryIdentity> &identity,
                                                           bool active)
{
    if (!allowedEvents().contains(event.name)) return std::nullopt;
    std::optional<QString> workspace;
    if (const auto groups = map(event.properties.value(kGroups))) {
        if (const QVariant entry = groups->value(kWorkspace); isString(entry)) workspace = entry.toString();
    }
    if (event.name == kException) {
        if (!workspace) return std::nullopt;
    } else {
        if (!identity || event.distinctId != identity->userId) return std::nullopt;
        const bool identifying =
            event.name == QLatin1String("$identify") || event.name == QLatin1String("$groupidentify");
        if (!identifying && workspace != identity->workspace) return std::nullopt;
    }

    QVariantMap out = properties(event.name, event.properties);
    out.insert(QStringLiteral("$geoip_disable"), true);
    out.insert(QStringLiteral("client"), client);
    if (!out.contains(QStringLiteral("telemetry_version")))
        out.insert(QStringLiteral("telemetry_version"), telemetryVersion);
    if (!out.contains(QStringLiteral("activity_kind")))
        out.insert(QStringLiteral("activity_kind"),
                   active ? QStringLiteral("interactive") : QStringLiteral("background"));
    event.properties = out;
    return event;
}

QVariantMap TelemetrySanitizer::properties(const QString &event, const QVariantMap &input)
{
    QVariantMap out = allowlist(input, standardRules());
    out.insert(allowlist(input, commonRules()));
    const bool isException = event == kException;
    if (const auto found = eventRules().constFind(event); found != eventRules().constEnd())
        out.insert(allowlist(input, *found));
    if (const auto groups = map(input.value(kGroups))) {
        const QVariant workspace = groups->value(kWorkspace);
        if (isString(workspace) && workspace.toString().size() <= 80)
            out.insert(kGroups, QVariantMap{{kWorkspace, workspace}});
    }
    if (isException) {
        out.insert(QStringLiteral("$exception_list"),
                   exceptions(input.value(QStringLiteral("$exception_list"))));
        out.insert(QStringLiteral("$debug_images"), images(input.value(QStringLiteral("$debug_images"))));
    }
    return out;
}

bool TelemetrySanitizer::valid(Rule rule, const QVariant &value)
{
    switch (rule) {
    case Rule::Token:
        return isString(value) && tokenPattern().match(value.toString()).hasMatch() &&
               !value.toString().contains(QLatin1String("//"));
    case Rule::Int:
        return isNumber(value) && std::isfinite(value.toDouble());
    case Rule::Bool:
        return isBool(value);
    case Rule::Text: {
        // A non-finite number would reach the JSON writer, which has no form for it.
        if (isNumber(value)) return std::isfinite(value.toDouble());
        if (!isString(value)) return false;
        const QString text = value.toString();
        return text.size() <= 80 && !text.contains(QLatin1Char('@')) && !text.contains(QLatin1Char('/')) &&
               !text.contains(QLatin1Char('\\'));
    }
    case Rule::Interaction:
        return isString(value) && interactionPattern().match(value.toString()).hasMatch();
    case Rule::Activity:
        return oneOf(value, {"interactive", "background"});
    case Rule::Preset:
        return oneOf(value, {"today", "yesterday", "last_7", "last_14", "last_30", "this_month", "last_month",
                             "custom"});
    case Rule::Breakdown:
        return oneOf(value, {"campaign", "adset", "ad"});
    case Rule::Transition:
        return oneOf(value, {"launch", "navigate"});
    }
    return false;
}

QVariantMap TelemetrySanitizer::allowlist(const QVariantMap &input, const Rules &rules)
{
    QVariantMap out;
    for (const auto &[name, rule] : rules) {
        const auto found = input.constFind(name);
        if (found != input.constEnd() && valid(rule, *found)) out.insert(name, *found);
    }
    return out;
}

QVariantList TelemetrySanitizer::exceptions(const QVariant &list)
{
    QVariantList out;
    for (const QVariantMap &entry : maps(list, 10))
        out.append(exception(entry));
    return out;
}

QVariantList TelemetrySanitizer::images(const QVariant &list)
{
    QVariantList out;
    for (const QVariantMap &in : maps(list, 500)) {
        QVariantMap image;
        put(image, QStringLiteral("type"), matching(in.value(QStringLiteral("type")), kindPattern()));
        put(image, QStringLiteral("debug_id"),
            matching(in.value(QStringLiteral("debug_id")), debugIdPattern()));
        for (const char *name : {"image_addr", "image_vmaddr"})
            put(image, QString::fromLatin1(name),
                matching(in.value(QString::fromLatin1(name)), addressPattern()));
        put(image, QStringLiteral("image_size"), integer(in.value(QStringLiteral("image_size")), INT_MAX));
        put(image, QStringLiteral("arch"), matching(in.value(QStringLiteral("arch")), archPattern()));
        for (const char *name : {"code_file", "debug_file"})
            put(image, QString::fromLatin1(name), baseName(in.value(QString::fromLatin1(name))));
        out.append(image);
    }
    return out;
}

std::optional<QString> TelemetrySanitizer::matching(const QVariant &value, const QRegularExpression &pattern)
{
    if (!isString(value)) return std::nullopt;
    const QString text = value.toString();
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    return text;
}

std::optional<qint64> TelemetrySanitizer::integer(const QVariant &value, qint64 maximum)
{
    if (!isNumber(value)) return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number)) return std::nullopt;
    const double rounded = std::round(number);
    if (rounded <= 0) return 0;
    if (rounded >= double(maximum)) return maximum;
    return qint64(rounded);
}

std::optional<QString> TelemetrySanitizer::safeType(const QVariant &value)
{
    static const QRegularExpression p =
        pattern(R"(^[A-Za-z_$][A-Za-z0-9_$]*(\.[A-Za-z_$][A-Za-z0-9_$]*){0,6}\z)");
    if (!isString(value) || value.toString().size() > 80) return std::nullopt;
    return matching(value, p);
}

std::optional<QString> TelemetrySanitizer::baseName(const QVariant &value)
{
    if (!isString(value)) return std::nullopt;
    QString text = value.toString();
    // The query or fragment goes first: a slash inside it would otherwise make its tail the name.
    const qsizetype suffix = text.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (suffix >= 0) text.truncate(suffix);
    const qsizetype slash = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    text = text.mid(slash + 1).left(120);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<QString> TelemetrySanitizer::safeName(const QVariant &value)
{
    static const QRegularExpression p = pattern(R"(^[A-Za-z0-9_$][A-Za-z0-9_$.+ -]*\z)");
    const auto name = baseName(value);
    if (!name || !p.match(*name).hasMatch()) return std::nullopt;
    return name;
}

std::optional<QString> TelemetrySanitizer::symbol(const QVariant &value)
{
    static const QRegularExpression p = pattern(R"(^[A-Za-z0-9_$.<>:()\[\]#+*&, -]+\z)");
    if (!isString(value) || value.toString().size() > 160) return std::nullopt;
    return matching(value, p);
}

bool TelemetrySanitizer::isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<QVariantMap> TelemetrySanitizer::map(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap) return value.toMap();
    if (value.typeId() == QMetaType::QVariantHash) {
        const QVariantHash hash = value.toHash();
        QVariantMap converted;
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
            converted.insert(it.key(), it.value());
        return converted;
    }
    return std::nullopt;
}

/*
 * Rebuilds analytics events from allowlists, so a property that is not named here or fails its
 * check is left out. `sanitize()` first decides by name, user and workspace whether the event may
 * go at all, then has `properties()` copy what the rule tables accept, and finally stamps a few
 * values itself. Crash reports also have their nested lists rebuilt level by level through `Field`
 * functions. A `Rule` accepts or refuses a value as it stands, while a `Field` may also shorten or
 * clamp it. The tables are built on first use and only read afterwards.
 */
#include "analytics/TelemetrySanitizer.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

using Rule = TelemetrySanitizer::Rule;
using Rules = TelemetrySanitizer::Rules;

namespace {

const QString kException = QStringLiteral("$exception");
const QString kGroups = QStringLiteral("$groups");
const QString kWorkspace = QStringLiteral("workspace");

// The patterns built here are anchored with ^ and \z. A closing $ would also match before a final
// newline and let "abc" plus a line break through.
QRegularExpression pattern(const char *text)
{
    return QRegularExpression(QString::fromLatin1(text));
}

const QRegularExpression &tokenPattern()
{
    // Single slashes are allowed here; `valid()` refuses double ones separately.
    static const QRegularExpression p = pattern(R"(^[A-Za-z0-9_/+.-]{1,40}\z)");
    return p;
}
const QRegularExpression &interactionPattern()
{
    // Lower-case hex without dashes, so a UUID in its usual dashed form does not match.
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
    // Dashes count towards the length: a UUID fits with them (36 characters) and without (32).
    static const QRegularExpression p = pattern(R"(^[0-9A-Fa-f-]{8,64}\z)");
    return p;
}
const QRegularExpression &mapIdPattern()
{
    // Either a debug id, or the application id followed by one to four dotted numbers and a build
    // number, such as "@1.4.0+27". The outer group makes both anchors apply to both alternatives.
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

// Compares the stored type. Asking whether the value converts to a string would let numbers and
// booleans through as well.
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

// Properties that any event may carry, whatever its name. The value is still checked against the
// rule beside it.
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

// Properties accepted for one event only, on top of the standard and common ones. An event without
// an entry, such as "app_foregrounded", keeps just those two sets. An entry here does not admit
// the event itself: its name must also be in `allowedEvents()`.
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
        // Only the flat properties are listed; `properties()` rebuilds the exception and image
        // lists separately because they are nested.
        table.insert(kException, {{QStringLiteral("$exception_level"), Rule::Token},
                                  {QStringLiteral("$exception_source"), Rule::Token},
                                  {QStringLiteral("kind"), Rule::Token}});
        return table;
    }();
    return rules;
}

// The first `limit` entries of a list that are maps.
QList<QVariantMap> maps(const QVariant &value, qsizetype limit)
{
    QList<QVariantMap> found;
    if (value.typeId() != QMetaType::QVariantList) return found;
    for (const QVariant &entry : value.toList()) {
        // The limit counts maps kept, not entries seen: with a limit of 10, two strings followed
        // by ten maps still yield all ten maps. A value that is not a list yields nothing.
        if (found.size() >= limit) break;
        if (auto m = TelemetrySanitizer::map(entry)) found.append(*m);
    }
    return found;
}

// How one property of a crash report's frame or image is kept: its cleaned value, or nothing.
using Field = std::function<std::optional<QVariant>(const QVariant &)>;
using Fields = QList<QPair<QString, Field>>;

// The returned function holds a reference to the pattern, so the pattern must outlive it. The
// callers pass function-local statics; a temporary would leave the reference dangling.
Field matches(const QRegularExpression &pattern)
{
    return [&pattern](const QVariant &v) -> std::optional<QVariant> {
        return TelemetrySanitizer::matching(v, pattern);
    };
}
// Clamps instead of refusing: with a maximum of 10,000,000 a line number of 20,000,000 is kept as
// 10,000,000.
Field upTo(qint64 maximum)
{
    return [maximum](const QVariant &v) -> std::optional<QVariant> {
        return TelemetrySanitizer::integer(v, maximum);
    };
}
Field flag()
{
    return [](const QVariant &v) -> std::optional<QVariant> {
        return isBool(v) ? std::optional<QVariant>(v) : std::nullopt;
    };
}
// One of the sanitizer's rules that needs nothing but the value.
template <auto rule> Field by()
{
    // An empty result stays empty when converted to an optional QVariant, so `kept()` leaves the
    // property out.
    return [](const QVariant &v) -> std::optional<QVariant> { return rule(v); };
}

// Walks the known fields and not the input, so an unknown name cannot reach the output. A missing
// or refused value drops just that property and leaves the others.
QVariantMap kept(const QVariantMap &in, const Fields &fields)
{
    QVariantMap out;
    for (const auto &[name, field] : fields) {
        const auto found = in.constFind(name);
        if (found == in.constEnd()) continue;
        if (std::optional<QVariant> value = field(*found)) out.insert(name, *value);
    }
    return out;
}

// What a stack frame may keep. Module, package and file name are reduced to their last path
// component, so "/home/me/app/main.js" leaves as "main.js" without the directories.
const Fields &frameFields()
{
    static const Fields fields = {
        {QStringLiteral("instruction_addr"), matches(addressPattern())},
        {QStringLiteral("image_addr"), matches(addressPattern())},
        {QStringLiteral("symbol_addr"), matches(addressPattern())},
        {QStringLiteral("platform"), matches(kindPattern())},
        {QStringLiteral("in_app"), flag()},
        {QStringLiteral("module"), by<&TelemetrySanitizer::safeName>()},
        {QStringLiteral("package"), by<&TelemetrySanitizer::safeName>()},
        {QStringLiteral("filename"), by<&TelemetrySanitizer::safeName>()},
        {QStringLiteral("function"), by<&TelemetrySanitizer::symbol>()},
        {QStringLiteral("lineno"), upTo(10'000'000)},
        {QStringLiteral("colno"), upTo(10'000'000)},
        {QStringLiteral("chunk_id"), matches(debugIdPattern())},
        {QStringLiteral("map_id"), matches(mapIdPattern())},
        {QStringLiteral("method_synthetic"), upTo(INT_MAX)},
    };
    return fields;
}

// File names go through `baseName()` alone, so one with characters that `safeName()` refuses, such
// as parentheses, is still kept without its directories. Sizes above INT_MAX are recorded as
// INT_MAX.
const Fields &imageFields()
{
    static const Fields fields = {
        {QStringLiteral("type"), matches(kindPattern())},
        {QStringLiteral("debug_id"), matches(debugIdPattern())},
        {QStringLiteral("image_addr"), matches(addressPattern())},
        {QStringLiteral("image_vmaddr"), matches(addressPattern())},
        {QStringLiteral("image_size"), upTo(INT_MAX)},
        {QStringLiteral("arch"), matches(archPattern())},
        {QStringLiteral("code_file"), by<&TelemetrySanitizer::baseName>()},
        {QStringLiteral("debug_file"), by<&TelemetrySanitizer::baseName>()},
    };
    return fields;
}

// Only the named numbers of a signal or Mach exception: other names could carry anything.
const Fields &signalFields()
{
    static const Fields fields = {
        {QStringLiteral("number"), upTo(INT_MAX)},
        {QStringLiteral("code"), upTo(INT_MAX)},
        {QStringLiteral("name"), matches(signalPattern())},
    };
    return fields;
}
const Fields &machFields()
{
    static const Fields fields = {
        {QStringLiteral("exception"), upTo(INT_MAX)},
        {QStringLiteral("code"), upTo(INT_MAX)},
        {QStringLiteral("subcode"), upTo(INT_MAX)},
    };
    return fields;
}
const Fields &mechanismFields()
{
    static const Fields fields = {
        {QStringLiteral("type"), matches(mechanismPattern())},
        {QStringLiteral("handled"), flag()},
        {QStringLiteral("synthetic"), flag()},
    };
    return fields;
}
// The type, value, mechanism and stack trace are not in this table because `exception()` handles
// each in its own way.
const Fields &exceptionFields()
{
    static const Fields fields = {
        {QStringLiteral("module"), by<&TelemetrySanitizer::safeName>()},
        {QStringLiteral("thread_id"), upTo(100'000)},
    };
    return fields;
}
const Fields &stackFields()
{
    static const Fields fields = {{QStringLiteral("type"), matches(kindPattern())}};
    return fields;
}

QVariantMap mechanism(const QVariantMap &in)
{
    using S = TelemetrySanitizer;
    QVariantMap out = kept(in, mechanismFields());
    // A part is added only when something in it was accepted, and "meta" only when it has a part.
    // A signal of {number: 11, note: "x"} becomes {number: 11}; with the note alone, neither the
    // signal nor "meta" appears.
    if (const auto meta = S::map(in.value(QStringLiteral("meta")))) {
        QVariantMap parts;
        const QList<QPair<QString, const Fields *>> known = {{QStringLiteral("signal"), &signalFields()},
                                                             {QStringLiteral("mach"), &machFields()}};
        for (const auto &[name, fields] : known)
            if (const auto found = S::map(meta->value(name)))
                if (const QVariantMap part = kept(*found, *fields); !part.isEmpty()) parts.insert(name, part);
        if (!parts.isEmpty()) out.insert(QStringLiteral("meta"), parts);
    }
    return out;
}

QVariantMap exception(const QVariantMap &in)
{
    using S = TelemetrySanitizer;
    QVariantMap out = kept(in, exceptionFields());
    // The type is present in every rebuilt exception: one that is missing or refused by
    // `safeType()` becomes "Exception".
    out.insert(QStringLiteral("type"),
               S::safeType(in.value(QStringLiteral("type"))).value_or(QStringLiteral("Exception")));
    // The report's own value is not read, so its message text does not get out this way.
    out.insert(QStringLiteral("value"), QString(""));
    if (const auto m = S::map(in.value(QStringLiteral("mechanism"))))
        out.insert(QStringLiteral("mechanism"), mechanism(*m));
    if (const auto stack = S::map(in.value(QStringLiteral("stacktrace")))) {
        QVariantMap rebuilt = kept(*stack, stackFields());
        QVariantList frames;
        // Frames past the first 300 are dropped. A frame with no accepted field still goes in as
        // an empty map, so the frames around it keep their positions.
        for (const QVariantMap &f : maps(stack->value(QStringLiteral("frames")), 300))
            frames.append(kept(f, frameFields()));
        rebuilt.insert(QStringLiteral("frames"), frames);
        out.insert(QStringLiteral("stacktrace"), rebuilt);
    }
    return out;
}

} // namespace

// The first gate in `sanitize()`: an event with any other name is dropped whole. A new event needs
// its name here and, if it has properties of its own, an entry in `eventRules()`.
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

// Returns nothing when the event must not go out. Otherwise the name, user id, time and uuid stay
// as they came and only the properties are replaced.
std::optional<AnalyticsEvent> TelemetrySanitizer::sanitize(AnalyticsEvent event,
                                                           const std::optional<TelemetryIdentity> &identity,
                                                           bool active)
{
    if (!allowedEvents().contains(event.name)) return std::nullopt;
    std::optional<QString> workspace;
    // Stays unset when the groups are missing, are not a map, or hold a workspace that is not a
    // string.
    if (const auto groups = map(event.properties.value(kGroups))) {
        if (const QVariant entry = groups->value(kWorkspace); isString(entry)) workspace = entry.toString();
    }
    // A crash report needs a workspace but is not compared with the current identity, so it can
    // pass while nobody is signed in.
    if (event.name == kException) {
        if (!workspace) return std::nullopt;
    } else {
        // Other events must carry the current user's id. One captured under a random id from
        // before sign-in is dropped here.
        if (!identity || event.distinctId != identity->userId) return std::nullopt;
        const bool identifying =
            event.name == QLatin1String("$identify") || event.name == QLatin1String("$groupidentify");
        // An unset workspace equals no string, so an event without one is dropped whatever the
        // identity holds. The two identifying events are exempt from this check, though not from
        // the user check above.
        if (!identifying && workspace != identity->workspace) return std::nullopt;
    }

    QVariantMap out = properties(event.name, event.properties);
    // Stamped after the copy, so these two overwrite whatever the event brought. The next two only
    // fill gaps: an "activity_kind" of "paused" fails its rule, is therefore absent from `out`,
    // and is replaced according to `active`.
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
    // The tables add up: standard, common, then those of the event. Each reads the original input,
    // so none depends on what another accepted.
    QVariantMap out = allowlist(input, standardRules());
    out.insert(allowlist(input, commonRules()));
    const bool isException = event == kException;
    if (const auto found = eventRules().constFind(event); found != eventRules().constEnd())
        out.insert(allowlist(input, *found));
    // The groups are rebuilt with the workspace alone, which drops every other group. A workspace
    // longer than 80 characters is left out, not cut.
    if (const auto groups = map(input.value(kGroups))) {
        const QVariant workspace = groups->value(kWorkspace);
        if (isString(workspace) && workspace.toString().size() <= 80)
            out.insert(kGroups, QVariantMap{{kWorkspace, workspace}});
    }
    // Both lists are present in every crash report, empty when the input had none or something
    // other than a list.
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
        // The pattern alone would accept "//host", since it allows slashes; the second test
        // refuses it while "a/b" still passes.
        return isString(value) && tokenPattern().match(value.toString()).hasMatch() &&
               !value.toString().contains(QLatin1String("//"));
    case Rule::Int:
        // The number is kept as it came, neither rounded nor clamped, in contrast to `integer()`.
        // NaN and infinities are refused.
        return isNumber(value) && std::isfinite(value.toDouble());
    case Rule::Bool:
        return isBool(value);
    case Rule::Text: {
        // A non-finite number would reach the JSON writer, which has no form for it.
        if (isNumber(value)) return std::isfinite(value.toDouble());
        if (!isString(value)) return false;
        const QString text = value.toString();
        // Barring "@" and both kinds of slash keeps mail addresses and file paths out of free
        // text. Text that is too long is refused, not shortened.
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
    // Reached only by a rule without a case above, which therefore accepts nothing.
    return false;
}

// Like `kept()`, but for plain rules: a value is copied unchanged or left out.
QVariantMap TelemetrySanitizer::allowlist(const QVariantMap &input, const Rules &rules)
{
    QVariantMap out;
    for (const auto &[name, rule] : rules) {
        const auto found = input.constFind(name);
        if (found != input.constEnd() && valid(rule, *found)) out.insert(name, *found);
    }
    return out;
}

// Keeps the first ten exceptions. Each yields a map even if none of its own fields was accepted,
// because `exception()` fills in the type.
QVariantList TelemetrySanitizer::exceptions(const QVariant &list)
{
    QVariantList out;
    for (const QVariantMap &entry : maps(list, 10))
        out.append(exception(entry));
    return out;
}

// Keeps the first 500 images; an image with no accepted field stays as an empty map.
QVariantList TelemetrySanitizer::images(const QVariant &list)
{
    QVariantList out;
    for (const QVariantMap &in : maps(list, 500))
        out.append(kept(in, imageFields()));
    return out;
}

// The match is a search, so a pattern without anchors would accept text that merely contains a
// valid piece. Callers must pass anchored ones.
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
    // Rounds, then clamps to 0 and `maximum`: with a maximum of 100,000, 3.6 gives 4, -2 gives 0
    // and 250,000 gives 100,000. The bounds are tested on the double because converting one
    // outside the range of qint64 is undefined.
    const double rounded = std::round(number);
    if (rounded <= 0) return 0;
    if (rounded >= double(maximum)) return maximum;
    return qint64(rounded);
}

std::optional<QString> TelemetrySanitizer::safeType(const QVariant &value)
{
    // One to seven identifiers joined by dots: "java.lang.IllegalStateException" passes,
    // "std::runtime_error" fails on its colons.
    static const QRegularExpression p =
        pattern(R"(^[A-Za-z_$][A-Za-z0-9_$]*(\.[A-Za-z_$][A-Za-z0-9_$]*){0,6}\z)");
    // The length is tested separately because the pattern limits the number of parts but not how
    // long each may be.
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
    // Both separators count, whichever system the path came from. Without one both searches give
    // -1, so `mid(0)` keeps the whole text. "C:\app\main.js?v=2" has already lost its query and
    // becomes "main.js"; a path ending in a slash leaves nothing and is refused.
    const qsizetype slash = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    text = text.mid(slash + 1).left(120);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<QString> TelemetrySanitizer::safeName(const QVariant &value)
{
    // The first character is held to a smaller set, so ".env" or "-x" is refused. A name with a
    // single character outside the set is dropped whole, not cleaned.
    static const QRegularExpression p = pattern(R"(^[A-Za-z0-9_$][A-Za-z0-9_$.+ -]*\z)");
    const auto name = baseName(value);
    if (!name || !p.match(*name).hasMatch()) return std::nullopt;
    return name;
}

std::optional<QString> TelemetrySanitizer::symbol(const QVariant &value)
{
    // Covers the punctuation of C++ and script signatures, as in "ns::List<int>::add(int const&)".
    // Quotes, slashes and "@" are outside the set, and a name over 160 characters is refused, not
    // cut.
    static const QRegularExpression p = pattern(R"(^[A-Za-z0-9_$.<>:()\[\]#+*&, -]+\z)");
    if (!isString(value) || value.toString().size() > 160) return std::nullopt;
    return matching(value, p);
}

// Goes by the stored type, so booleans and numeric strings do not count although QVariant could
// convert both to a number.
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
    // Hashes are accepted as well and copied into a map, so callers handle one type. An empty map
    // is still a result, distinct from the nothing returned for other types.
    if (value.typeId() == QMetaType::QVariantHash) {
        const QVariantHash hash = value.toHash();
        QVariantMap converted;
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
            converted.insert(it.key(), it.value());
        return converted;
    }
    return std::nullopt;
}

/*
 * Table-driven checks of TelemetrySanitizer, which decides what may stay in an outgoing analytics
 * event. The early tests feed single values to valid(), baseName(), safeName(), integer(),
 * safeType() and symbol(); the later ones pass whole property maps to properties() and whole
 * events to sanitize(). A slot ending in _data fills a table, and Qt Test then runs the slot of
 * the same name once per row, fetching the cells by column name. The last two tests have no table
 * and push an exception report, one overfull and one nearly empty, through properties(). No state
 * is kept between tests, so a row can be added or moved without touching the others.
 */
#include "analytics/TelemetrySanitizer.h"

#include <QTest>
#include <limits>

using Rule = TelemetrySanitizer::Rule;
using S = TelemetrySanitizer;

// addColumn() and QFETCH handle cells through the meta-type system, so the column types that Qt
// does not declare itself are declared here. The macro has to stand at global scope, ahead of the
// first use of the type in a table.
Q_DECLARE_METATYPE(TelemetrySanitizer::Rule)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// NaN makes ordinary comparisons such as < and > false, so a plain range check cannot be relied on
// to catch it. That is why it gets rows of its own next to infinity.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();
// 32 lower-case hex digits, the accepted form of an interaction id. The failing rows are derived
// from it: toUpper() changes only the case, and adding "0" gives 33 digits.
const QString hex32 = QStringLiteral("0123456789abcdef0123456789abcdef");

// Builds just the inner map; callers put it under "$groups" themselves.
QVariantMap groups(const QString &workspace)
{
    return {{QStringLiteral("workspace"), workspace}};
}

// The braces fill AnalyticsEvent by position, so the order here must follow its fields. The time
// and the uuid are fillers that no test compares.
AnalyticsEvent outgoing(const QString &name, const QString &distinctId, const QVariantMap &properties)
{
    return {name, distinctId, properties, QDateTime::currentDateTimeUtc(), QStringLiteral("uuid")};
}

// The parentheses matter: they pick the constructor that makes count copies. With braces the list
// would hold two items, the count and the value.
QVariantList repeated(const QVariant &value, int count)
{
    return QVariantList(count, value);
}

} // namespace

class tst_TelemetrySanitizer : public QObject {
    Q_OBJECT

private slots:
    // One block of rows per rule. Each block has at least one value that passes, and the failing
    // rows mostly differ from a good value in a single respect, so a failure points at one
    // condition of the rule.
    void rules_data()
    {
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("passes");

        QTest::newRow("token with one slash") << Rule::Token << QVariant("automation/editor") << true;
        // A slash may separate two words, but an empty word between two slashes is refused.
        QTest::newRow("token with two slashes in a row")
            << Rule::Token << QVariant("automation//editor") << false;
        // This row and the next pin the length limit from both sides: 40 characters pass and 41
        // fail.
        QTest::newRow("token of 40") << Rule::Token << QVariant(QString(40, u'a')) << true;
        QTest::newRow("token of 41") << Rule::Token << QVariant(QString(41, u'a')) << false;
        QTest::newRow("empty token") << Rule::Token << QVariant("") << false;
        QTest::newRow("token with an at sign") << Rule::Token << QVariant("a@b.c") << false;
        QTest::newRow("token with a space") << Rule::Token << QVariant("two words") << false;
        // In a regular expression "$" also matches just before a final newline, so a pattern
        // closed that way would accept this value. The row demands that the whole string is
        // matched.
        QTest::newRow("token ending in a newline") << Rule::Token << QVariant("home\n") << false;
        QTest::newRow("number as token") << Rule::Token << QVariant(7) << false;

        QTest::newRow("int") << Rule::Int << QVariant(12) << true;
        // Being a finite number is enough for this rule. valid() only answers yes or no; the
        // rounding of 2.5 is covered by the integer() table.
        QTest::newRow("fraction as int") << Rule::Int << QVariant(2.5) << true;
        // QVariant converts true to 1 and "12" to 12 without complaint, so the rule has to look at
        // the stored type and not at whether a conversion works. The "digits as int" row guards
        // the same point.
        QTest::newRow("Bool as int") << Rule::Int << QVariant(true) << false;
        QTest::newRow("NaN as int") << Rule::Int << QVariant(kNaN) << false;
        QTest::newRow("infinity as int") << Rule::Int << QVariant(kInfinity) << false;
        QTest::newRow("digits as int") << Rule::Int << QVariant("12") << false;

        QTest::newRow("bool") << Rule::Bool << QVariant(false) << true;
        // The type check holds in the other direction too: 1 is not taken for true.
        QTest::newRow("number as bool") << Rule::Bool << QVariant(1) << false;

        QTest::newRow("text of 80") << Rule::Text << QVariant(QString(80, u'x')) << true;
        QTest::newRow("text of 81") << Rule::Text << QVariant(QString(81, u'x')) << false;
        // The Text rows refuse at signs, slashes and backslashes, which keeps mail addresses and
        // file paths out of free text.
        QTest::newRow("text with an at sign") << Rule::Text << QVariant("name@example.com") << false;
        QTest::newRow("text with a slash") << Rule::Text << QVariant("home/name") << false;
        QTest::newRow("text with a backslash") << Rule::Text << QVariant("C:\\Users") << false;
        // Text takes finite numbers as well as strings, but still neither NaN, infinity nor a
        // Bool.
        QTest::newRow("number as text") << Rule::Text << QVariant(1.5) << true;
        QTest::newRow("NaN as text") << Rule::Text << QVariant(kNaN) << false;
        QTest::newRow("infinity as text") << Rule::Text << QVariant(-kInfinity) << false;
        QTest::newRow("Bool as text") << Rule::Text << QVariant(true) << false;

        QTest::newRow("interaction id") << Rule::Interaction << QVariant(hex32) << true;
        QTest::newRow("upper-case interaction id") << Rule::Interaction << QVariant(hex32.toUpper()) << false;
        QTest::newRow("interaction id with hyphens")
            << Rule::Interaction << QVariant("01234567-89ab-cdef-0123-456789abcdef") << false;
        QTest::newRow("interaction id of 33") << Rule::Interaction << QVariant(hex32 + "0") << false;

        QTest::newRow("activity") << Rule::Activity << QVariant("background") << true;
        // The comparison is case-sensitive: "Interactive" fails, while sanitize() itself is
        // expected to write "interactive" when the popup is open.
        QTest::newRow("other activity") << Rule::Activity << QVariant("Interactive") << false;
        QTest::newRow("preset") << Rule::Preset << QVariant("last_month") << true;
        QTest::newRow("custom preset") << Rule::Preset << QVariant("custom") << true;
        // Only the bare word "custom" is a preset. A key with the dates attached would give away
        // the exact range, and it is refused whole, not shortened.
        QTest::newRow("custom range as preset")
            << Rule::Preset << QVariant("custom:2024-01-01:2024-01-31") << false;
        QTest::newRow("breakdown") << Rule::Breakdown << QVariant("adset") << true;
        // The rule accepts a fixed set of words, so a plausible plural is not let through.
        QTest::newRow("other breakdown") << Rule::Breakdown << QVariant("campaigns") << false;
        QTest::newRow("transition") << Rule::Transition << QVariant("navigate") << true;
        QTest::newRow("other transition") << Rule::Transition << QVariant("back") << false;
    }

    void rules()
    {
        QFETCH(Rule, rule);
        QFETCH(QVariant, value);
        QFETCH(bool, passes);
        QCOMPARE(S::valid(rule, value), passes);
    }

    // Each row has two expectations: "name" for baseName() and "safe" for safeName(). They differ
    // only for the file name that looks like a mail address. An empty optional means that no name
    // could be taken.
    void baseName_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<QString>>("safe");

        QTest::newRow("path") << QVariant("/home/name/marlowfin/main.cpp")
                              << std::optional<QString>("main.cpp") << std::optional<QString>("main.cpp");
        QTest::newRow("Windows path")
            << QVariant("C:\\Users\\name\\Qt6Core.dll") << std::optional<QString>("Qt6Core.dll")
            << std::optional<QString>("Qt6Core.dll");
        QTest::newRow("query holding a path")
            << QVariant("https://cdn.example/app/main.js?u=/home/name@example.com")
            << std::optional<QString>("main.js") << std::optional<QString>("main.js");
        // The same order applies to a fragment: splitting at the last slash first would return
        // "name", the user's folder, instead of "view.qml".
        QTest::newRow("fragment holding a path")
            << QVariant("lib/view.qml#/Users/name") << std::optional<QString>("view.qml")
            << std::optional<QString>("view.qml");
        // Nothing follows the last slash, so there is no name. Falling back to the previous part
        // would report the folder "name".
        QTest::newRow("folder") << QVariant("/home/name/") << std::optional<QString>()
                                << std::optional<QString>();
        QTest::newRow("only a query")
            << QVariant("?token=secret") << std::optional<QString>() << std::optional<QString>();
        // An overlong name is shortened to 120 characters and kept, unlike an overlong token or
        // text, which fails valid().
        QTest::newRow("long name is cut")
            << QVariant("/x/" + QString(130, u'a')) << std::optional<QString>(QString(120, u'a'))
            << std::optional<QString>(QString(120, u'a'));
        // baseName() only cuts the path away and so keeps the address; safeName() also judges what
        // is left and gives nothing back.
        QTest::newRow("address as a file name")
            << QVariant("/home/name@example.com") << std::optional<QString>("name@example.com")
            << std::optional<QString>();
        QTest::newRow("not a string") << QVariant(12) << std::optional<QString>() << std::optional<QString>();
    }

    void baseName()
    {
        QFETCH(QVariant, value);
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<QString>, safe);
        QCOMPARE(S::baseName(value), name);
        QCOMPARE(S::safeName(value), safe);
    }

    // Finite numbers are rounded and forced into 0 to the maximum, here 1000. Anything that is no
    // finite number gives an empty optional instead of 0, so a missing value cannot be mistaken
    // for a real zero.
    void integer_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<qint64>>("cleaned");

        QTest::newRow("rounded") << QVariant(2.5) << std::optional<qint64>(3);
        QTest::newRow("negative") << QVariant(-4) << std::optional<qint64>(0);
        // 1e12 does not fit a 32-bit int, so the limit must be applied before any narrowing;
        // narrowing first could produce an unrelated number.
        QTest::newRow("over the maximum") << QVariant(1e12) << std::optional<qint64>(1000);
        QTest::newRow("NaN") << QVariant(kNaN) << std::optional<qint64>();
        QTest::newRow("infinity") << QVariant(kInfinity) << std::optional<qint64>();
        QTest::newRow("Bool") << QVariant(true) << std::optional<qint64>();
        QTest::newRow("digits") << QVariant("5") << std::optional<qint64>();
    }

    void integer()
    {
        QFETCH(QVariant, value);
        QFETCH(std::optional<qint64>, cleaned);
        QCOMPARE(S::integer(value, 1000), cleaned);
    }

    // The table records only whether a value survives. In these rows symbol() accepts everything
    // safeType() does and more.
    void typesAndSymbols_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("type");
        QTest::addColumn<bool>("symbol");

        QTest::newRow("dotted type") << QVariant("std.runtime_error") << true << true;
        // Seven dotted parts are the most a type may have; the next row adds an eighth and passes
        // only as a symbol.
        QTest::newRow("seven parts") << QVariant("a.b.c.d.e.f.g") << true << true;
        QTest::newRow("eight parts") << QVariant("a.b.c.d.e.f.g.h") << false << true;
        // 81 characters are too many for a type but fine for a symbol, which is refused at 161.
        QTest::newRow("type of 81") << QVariant(QString(81, u'T')) << false << true;
        // The double colon, the brackets and the space rule this out as a type, yet a demangled
        // function name needs all of them, so symbol() lets them pass.
        QTest::newRow("C++ signature") << QVariant("Store::refresh(bool) const") << false << true;
        QTest::newRow("template") << QVariant("QList<QString>::append(QString&&)") << false << true;
        // An error message with a path must pass as neither, otherwise a user's folder could
        // travel in a field meant for code names.
        QTest::newRow("message") << QVariant("Cannot open /home/name/file: denied") << false << false;
        QTest::newRow("symbol of 161") << QVariant(QString(161, u's')) << false << false;
        QTest::newRow("not a string") << QVariant(3) << false << false;
    }

    void typesAndSymbols()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, type);
        QFETCH(bool, symbol);
        QCOMPARE(S::safeType(value).has_value(), type);
        QCOMPARE(S::symbol(value).has_value(), symbol);
    }

    // properties() returns a filtered copy of the map, judged by the event's name. The expected
    // maps are compared whole, so a key too many fails as surely as a key too few.
    void properties_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QVariantMap>("input");
        QTest::addColumn<QVariantMap>("expected");

        QTest::newRow("unknown properties are dropped")
            << "filters_changed"
            << QVariantMap{{"filter_kind", "platform"},
                           {"filter_count", 2},
                           {"email", "name@example.com"},
                           {"$anon_distinct_id", "abc"}}
            << QVariantMap{{"filter_kind", "platform"}, {"filter_count", 2}};
        // Which keys are allowed depends on the event: "feature" may stay here, while "startup_ms"
        // may not accompany filters_changed.
        QTest::newRow("another event's properties are dropped")
            << "filters_changed" << QVariantMap{{"startup_ms", 12}, {"feature", "menubar"}}
            << QVariantMap{{"feature", "menubar"}};
        // A bad value costs only its own key. The unknown preset, the days given as a string and
        // the malformed id disappear, and the valid bucket stays.
        QTest::newRow("failing values are dropped") << "date_range_changed"
                                                    << QVariantMap{{"range_preset", "last_90"},
                                                                   {"range_days", "7"},
                                                                   {"range_bucket", "2-7"},
                                                                   {"interaction_id", "not-an-id"}}
                                                    << QVariantMap{{"range_bucket", "2-7"}};
        // "n/a" is the one value dropped here. Its slash would do for a token but breaks the Text
        // rule, so a placeholder written like that does not arrive.
        QTest::newRow("standard and common properties")
            << "app_started" << QVariantMap{{"$lib", "marlowfin-qt"},
                                            {"$os_version", "n/a"},
                                            {"$process_person_profile", true},
                                            {"$screen_width", 1920},
                                            {"client", "linux"},
                                            {"platform", "linux"}}
            << QVariantMap{{"$lib", "marlowfin-qt"},
                           {"$process_person_profile", true},
                           {"$screen_width", 1920},
                           {"client", "linux"},
                           {"platform", "linux"}};
        // Filtering goes into the nested map too: "team" is removed although "$groups" itself is
        // allowed.
        QTest::newRow("groups keep the workspace only")
            << "columns_changed"
            << QVariantMap{{"$groups", QVariantMap{{"workspace", "org_1"}, {"team", "t"}}}}
            << QVariantMap{{"$groups", groups("org_1")}};
        // With no usable workspace the whole "$groups" key goes, rather than leaving an empty map
        // behind.
        QTest::newRow("a long workspace loses the groups")
            << "columns_changed" << QVariantMap{{"$groups", groups(QString(81, u'w'))}} << QVariantMap{};
        QTest::newRow("a workspace that is not a string loses the groups")
            << "columns_changed" << QVariantMap{{"$groups", QVariantMap{{"workspace", 7}}}} << QVariantMap{};
        // Even an empty exception list is dropped when the event is not "$exception".
        QTest::newRow("exception properties only on exceptions")
            << "app_started" << QVariantMap{{"kind", "crash"}, {"$exception_list", QVariantList{}}}
            << QVariantMap{};
    }

    void properties()
    {
        QFETCH(QString, event);
        QFETCH(QVariantMap, input);
        QFETCH(QVariantMap, expected);
        QCOMPARE(S::properties(event, input), expected);
    }

    // filter() always signs in as usr_1 in org_1, and each refused row departs from that in one
    // respect. A new row should do the same, or it will not show which check refused the event.
    void filter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("distinctId");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("passes");

        const QVariantMap own{{"$groups", groups("org_1")}};
        QTest::newRow("own event") << "filters_changed"
                                   << "usr_1" << own << true << true;
        QTest::newRow("another user's event") << "filters_changed"
                                              << "usr_2" << own << true << false;
        QTest::newRow("another workspace's event")
            << "filters_changed"
            << "usr_1" << QVariantMap{{"$groups", groups("org_2")}} << true << false;
        QTest::newRow("event without groups") << "filters_changed"
                                              << "usr_1" << QVariantMap{} << true << false;
        // The right workspace name in the wrong shape is refused: it has to sit in a map under
        // "workspace".
        QTest::newRow("groups that are not a map")
            << "filters_changed"
            << "usr_1" << QVariantMap{{"$groups", "org_1"}} << true << false;
        QTest::newRow("signed out") << "filters_changed"
                                    << "usr_1" << own << false << false;
        QTest::newRow("unknown event") << "clicked_button"
                                       << "usr_1" << own << true << false;
        // A leading "$" earns no pass. "$screen" is refused like any unknown name, while
        // "$identify", "$groupidentify" and "$exception" are known.
        QTest::newRow("screen view of the client's own") << "$screen"
                                                         << "usr_1" << own << true << false;
        // The two identify events may come without groups, but the next row shows that the
        // distinct id must still match the signed-in user.
        QTest::newRow("identify without groups") << "$identify"
                                                 << "usr_1" << QVariantMap{} << true << true;
        QTest::newRow("identify of another user") << "$identify"
                                                  << "usr_2" << QVariantMap{} << true << false;
        QTest::newRow("group identify") << "$groupidentify"
                                        << "usr_1" << QVariantMap{} << true << true;
        // An exception is the one event here that passes without an identity, whatever its
        // distinct id. Once someone is signed in, the next row requires the workspace again.
        QTest::newRow("exception while signed out") << "$exception"
                                                    << "anon" << own << false << true;
        QTest::newRow("exception without a workspace") << "$exception"
                                                       << "usr_1" << QVariantMap{} << true << false;
    }

    void filter()
    {
        QFETCH(QString, name);
        QFETCH(QString, distinctId);
        QFETCH(QVariantMap, properties);
        QFETCH(bool, signedIn);
        QFETCH(bool, passes);
        // An empty optional stands for "signed out".
        const std::optional<TelemetryIdentity> identity =
            signedIn ? std::optional(TelemetryIdentity{"usr_1", "org_1"}) : std::nullopt;
        QCOMPARE(S::sanitize(outgoing(name, distinctId, properties), identity, false).has_value(), passes);
    }

    // "added" lists only what differs from row to row. The groups, the client and the geolocation
    // switch are the same for all rows and are put in by the test itself.
    void filterAddsWhatEveryEventCarries_data()
    {
        QTest::addColumn<QVariantMap>("given");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QVariantMap>("added");

        QTest::newRow("nothing given, popup closed")
            << QVariantMap{} << false
            << QVariantMap{{"telemetry_version", 2}, {"activity_kind", "background"}};
        QTest::newRow("nothing given, popup open")
            << QVariantMap{} << true
            << QVariantMap{{"telemetry_version", 2}, {"activity_kind", "interactive"}};
        // The popup is open, which would normally give "interactive", yet the given "background"
        // stays. Defaults fill gaps and do not overwrite.
        QTest::newRow("given values stay")
            << QVariantMap{{"telemetry_version", 3}, {"activity_kind", "background"}} << true
            << QVariantMap{{"telemetry_version", 3}, {"activity_kind", "background"}};
        // These two keys work the other way round: "macos" and false are replaced by "linux" and
        // true, whatever the caller passed.
        QTest::newRow("client and geolocation are always ours")
            << QVariantMap{{"client", "macos"}, {"$geoip_disable", false}} << false
            << QVariantMap{{"telemetry_version", 2}, {"activity_kind", "background"}};
    }

    void filterAddsWhatEveryEventCarries()
    {
        QFETCH(QVariantMap, given);
        QFETCH(bool, active);
        QFETCH(QVariantMap, added);
        QVariantMap properties = given;
        // Without the matching workspace sanitize() would refuse the event, and there would be
        // nothing to compare.
        properties.insert("$groups", groups("org_1"));
        const auto kept = S::sanitize(outgoing("columns_changed", "usr_1", properties),
                                      TelemetryIdentity{"usr_1", "org_1"}, active);
        // QVERIFY leaves the test when it fails, so the lines below never reach into an empty
        // optional.
        QVERIFY(kept);
        QVariantMap expected = added;
        expected.insert("$groups", groups("org_1"));
        expected.insert("client", "linux");
        expected.insert("$geoip_disable", true);
        QCOMPARE(kept->properties, expected);
        QCOMPARE(kept->name, QStringLiteral("columns_changed"));
        QCOMPARE(kept->distinctId, QStringLiteral("usr_1"));
    }

    // A single report mixes good values, bad values and lists that are too long. The expected maps
    // are written out in full, so a field that slips through unchecked makes the comparison fail.
    void exceptionIsRebuiltFieldByField()
    {
        // Twelve of these fifteen keys should survive. "0xZZ" is not hexadecimal, the symbol
        // address has one digit too many and "vars" is not a known field. Paths shrink to their
        // last part, so "package" loses the folder with the address and becomes "app".
        const QVariantMap frame{
            {"instruction_addr", "0x00007ff8"},
            {"image_addr", "0xZZ"},
            {"symbol_addr", "0x00000000000000001"}, // 17 digits
            {"platform", "native"},
            {"in_app", true},
            {"module", "/usr/lib/libQt6Core.so.6"},
            {"package", "/home/name@example.com/app"},
            {"filename", "/home/name/src/Store.cpp?u=/home/name@example.com"},
            {"function", "Store::refresh(bool)"},
            {"lineno", 1e9},
            {"colno", -3},
            {"chunk_id", "ABCDEF01-2345"},
            {"map_id", "com.northquay.marlowfin@1.2.3+45"},
            {"method_synthetic", 1},
            {"vars", QVariantMap{{"password", "hunter2"}}},
        };
        // Here a field may be replaced, limited or dropped. The message becomes an empty string,
        // thread 250000 is held at 100000, and the mechanism loses "data", "errno", the signal's
        // "code_name" and the "synthetic" that is not a Bool.
        const QVariantMap entry{
            {"type", "std::runtime_error"},
            {"value", "Cannot read /home/name/.config: permission denied"},
            {"module", "marlowfin-menubar"},
            {"thread_id", 250000},
            {"mechanism",
             QVariantMap{{"type", "signalhandler"},
                         {"handled", false},
                         {"synthetic", "no"},
                         {"data", QVariantMap{{"path", "/home/name"}}},
                         {"meta", QVariantMap{{"signal", QVariantMap{{"name", "SIGSEGV"},
                                                                     {"number", 11},
                                                                     {"code_name", "SEGV_MAPERR"}}},
                                              {"mach", QVariantMap{{"exception", 1}, {"code", -2}}},
                                              {"errno", QVariantMap{{"number", 2}}}}}}},
            {"stacktrace", QVariantMap{{"type", "raw"}, {"frames", repeated(frame, 400)}}},
        };
        QVariantList list = repeated(entry, 12);
        // The stray string comes first on purpose. It must be skipped before the limit of ten is
        // applied: taking ten of the thirteen items first and skipping afterwards would leave
        // nine.
        list.prepend(QStringLiteral("not a map"));
        // "image_vmaddr" lacks the 0x prefix and "uuid" is not a known field, so both are missing
        // from the expected image.
        const QVariantMap image{
            {"type", "elf"},
            {"debug_id", "0123abcd-ef"},
            {"image_addr", "0x7f00"},
            {"image_vmaddr", "7f00"},
            {"image_size", 4096},
            {"arch", "x86_64"},
            {"code_file", "/home/name/lib/libmarlowfin.so?v=/home/name@example.com"},
            {"debug_file", "C:\\Users\\name\\marlowfin.debug"},
            {"uuid", "secret"},
        };
        const QVariantMap input{
            {"$exception_level", "fatal"},
            {"$exception_source", "backend/API.cpp"}, // two slashes would fail; one passes as a token
            {"kind", "crash"},
            {"$exception_message", "name@example.com"},
            {"$exception_list", list},
            {"$debug_images", repeated(image, 600)},
        };

        const QVariantMap out = S::properties("$exception", input);
        QCOMPARE(out.value("$exception_level"), QVariant("fatal"));
        QCOMPARE(out.value("$exception_source"), QVariant("backend/API.cpp"));
        QCOMPARE(out.value("kind"), QVariant("crash"));
        QVERIFY(!out.contains("$exception_message"));

        const QVariantList exceptions = out.value("$exception_list").toList();
        // Twelve maps went in and ten are kept. Since the first one left is a real entry, the
        // string in front was dropped and not turned into an empty exception.
        QCOMPARE(exceptions.size(), 10);
        const QVariantMap first = exceptions.first().toMap();
        QCOMPARE(first.value("type"), QVariant("Exception")); // "::" is no dotted type name
        // The key stays but its text is emptied, because an exception message can quote paths and
        // user data.
        QCOMPARE(first.value("value"), QVariant(""));
        QCOMPARE(first.value("module"), QVariant("marlowfin-menubar"));
        QCOMPARE(first.value("thread_id"), QVariant(qint64(100000)));
        // The Mach code -2 is raised to 0 and not dropped, the same treatment that integer() gives
        // negative numbers.
        const QVariantMap expectedMechanism{
            {"type", "signalhandler"},
            {"handled", false},
            {"meta", QVariantMap{{"signal", QVariantMap{{"name", "SIGSEGV"}, {"number", qint64(11)}}},
                                 {"mach", QVariantMap{{"exception", qint64(1)}, {"code", qint64(0)}}}}},
        };
        QCOMPARE(first.value("mechanism").toMap(), expectedMechanism);

        const QVariantMap stack = first.value("stacktrace").toMap();
        QCOMPARE(stack.value("type"), QVariant("raw"));
        const QVariantList frames = stack.value("frames").toList();
        // 400 frames went in, so the list is cut at 300. The frames are copies of one map, which
        // is why checking the first is enough below.
        QCOMPARE(frames.size(), 300);
        const QVariantMap expectedFrame{
            {"instruction_addr", "0x00007ff8"},
            {"platform", "native"},
            {"in_app", true},
            {"module", "libQt6Core.so.6"},
            {"package", "app"},
            {"filename", "Store.cpp"},
            {"function", "Store::refresh(bool)"},
            {"lineno", qint64(10000000)},
            {"colno", qint64(0)},
            {"chunk_id", "ABCDEF01-2345"},
            {"map_id", "com.northquay.marlowfin@1.2.3+45"},
            {"method_synthetic", qint64(1)},
        };
        QCOMPARE(frames.first().toMap(), expectedFrame);

        const QVariantList images = out.value("$debug_images").toList();
        QCOMPARE(images.size(), 500);
        // Both file fields are reduced to the bare name, for Unix and Windows separators alike,
        // and the query behind the library's name is cut first.
        const QVariantMap expectedImage{
            {"type", "elf"},
            {"debug_id", "0123abcd-ef"},
            {"image_addr", "0x7f00"},
            {"image_size", qint64(4096)},
            {"arch", "x86_64"},
            {"code_file", "libmarlowfin.so"},
            {"debug_file", "marlowfin.debug"},
        };
        QCOMPARE(images.first().toMap(), expectedImage);
    }

    // The entry has a type that is not a string and a stack trace that is not a map. It still
    // comes out with "type" and "value" filled by defaults, while the unusable stack trace is left
    // out.
    void exceptionWithoutDetailsKeepsItsShape()
    {
        const QVariantMap out = S::properties(
            "$exception",
            {{"$exception_list", QVariantList{QVariantMap{{"type", 3}, {"stacktrace", "frames"}}}}});
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(out.value("$exception_list").toList(),
                 (QVariantList{QVariantMap{{"type", "Exception"}, {"value", ""}}}));
        // toList() gives an empty list for an absent key too, so this holds whether the key is
        // missing or present and empty.
        QCOMPARE(out.value("$debug_images").toList(), QVariantList());
    }
};

QTEST_GUILESS_MAIN(tst_TelemetrySanitizer)
#include "tst_TelemetrySanitizer.moc"

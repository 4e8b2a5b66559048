/****************************************************************************
** Meta object code from reading C++ file 'Store.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../src/state/Store.h"
#include <QtCore/qmetatype.h>
#include <QtCore/QList>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'Store.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Saves the warning state that the pop at the bottom restores. Deprecation warnings stay off in
// between, so reading, writing or emitting a member marked deprecated is not reported here.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
// Holds the offset table and 83 names in one object, so that a name is reached by adding an offset
// to the address of the struct. The character arrays need no alignment and follow each other
// without gaps, which the running offsets in the initializer rely on. Member order is also the
// numbering used by qt_meta_data_Store: a name inserted in the middle renumbers the ones after it.
struct qt_meta_stringdata_Store_t {
    // Offset and length per string, so 166 slots serve 83 strings: the class name, 35 signal
    // names, the tag, 36 property names and 10 type names.
    uint offsetsAndSizes[166];
    // Array sizes count the terminating null while the lengths in the table do not: 6 bytes here
    // for a length of 5. qt_metacast needs the terminator, since it hands this array to strcmp.
    char stringdata0[6];
    char stringdata1[12];
    // String 2 is the one the tag column of the signal rows refers to. It sits between the first
    // two signal names, so signal 0 has name index 1, but signal n from 1 on has n + 2, for
    // example 36 for signal 34.
    char stringdata2[1];
    char stringdata3[18];
    char stringdata4[25];
    char stringdata5[15];
    char stringdata6[13];
    char stringdata7[17];
    char stringdata8[15];
    char stringdata9[22];
    char stringdata10[18];
    char stringdata11[20];
    char stringdata12[22];
    char stringdata13[17];
    char stringdata14[26];
    char stringdata15[21];
    char stringdata16[16];
    char stringdata17[17];
    char stringdata18[17];
    char stringdata19[13];
    char stringdata20[20];
    char stringdata21[23];
    char stringdata22[17];
    char stringdata23[17];
    char stringdata24[25];
    char stringdata25[14];
    char stringdata26[18];
    char stringdata27[19];
    char stringdata28[20];
    char stringdata29[25];
    char stringdata30[17];
    char stringdata31[22];
    char stringdata32[17];
    char stringdata33[17];
    char stringdata34[16];
    char stringdata35[16];
    char stringdata36[13];
    // Property names start at index 37. A type name follows directly after the first property that
    // needs it, so from here on a string index does not map to a property number by a fixed step.
    char stringdata37[5];
    char stringdata38[20];
    char stringdata39[11];
    char stringdata40[17];
    char stringdata41[18];
    // Stored once although three properties use it: the rows of activeWorkspaceId, error and
    // timeframe all carry 42 as their type name.
    char stringdata42[23];
    char stringdata43[8];
    char stringdata44[23];
    char stringdata45[6];
    char stringdata46[10];
    char stringdata47[25];
    char stringdata48[8];
    char stringdata49[15];
    char stringdata50[11];
    char stringdata51[13];
    // The longest names take 34 characters plus the null. The remarks beside the offsets show them
    // cut short, but the literals are stored in full.
    char stringdata52[35];
    char stringdata53[15];
    char stringdata54[10];
    char stringdata55[19];
    char stringdata56[14];
    char stringdata57[9];
    char stringdata58[17];
    char stringdata59[10];
    char stringdata60[10];
    char stringdata61[25];
    char stringdata62[6];
    char stringdata63[30];
    char stringdata64[13];
    char stringdata65[35];
    char stringdata66[16];
    char stringdata67[10];
    char stringdata68[10];
    char stringdata69[18];
    char stringdata70[7];
    char stringdata71[11];
    char stringdata72[12];
    char stringdata73[13];
    char stringdata74[18];
    char stringdata75[10];
    char stringdata76[15];
    char stringdata77[10];
    char stringdata78[10];
    char stringdata79[9];
    char stringdata80[9];
    char stringdata81[10];
    char stringdata82[6];
};
// Expands to two initializers, offset and length. The offset passed in counts from the first
// character, while the stored one counts from the start of the struct, so the table size is added.
// With a 4-byte uint that is 664 bytes, and user at 647 is stored as 1311 with length 4.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_Store_t::offsetsAndSizes) + ofs), len 
// The two halves of this initializer must agree. After the first, an offset is the previous offset
// plus the previous length plus one for the null: Store at 0 with length 5 puts userChanged at 6,
// and its length 11 puts the next string at 18. Changing a literal without its length, its array
// size and the offsets after it would make lookups return the wrong characters.
Q_CONSTINIT static const qt_meta_stringdata_Store_t qt_meta_stringdata_Store = {
    {
        QT_MOC_LITERAL(0, 5),  // "Store"
        QT_MOC_LITERAL(6, 11),  // "userChanged"
        QT_MOC_LITERAL(18, 0),  // ""
        QT_MOC_LITERAL(19, 17),  // "workspacesChanged"
        QT_MOC_LITERAL(37, 24),  // "activeWorkspaceIdChanged"
        QT_MOC_LITERAL(62, 14),  // "payloadChanged"
        QT_MOC_LITERAL(77, 12),  // "errorChanged"
        QT_MOC_LITERAL(90, 16),  // "updatedAtChanged"
        QT_MOC_LITERAL(107, 14),  // "loadingChanged"
        QT_MOC_LITERAL(122, 21),  // "budgetProgressChanged"
        QT_MOC_LITERAL(144, 17),  // "stageMarksChanged"
        QT_MOC_LITERAL(162, 19),  // "sourcesTableChanged"
        QT_MOC_LITERAL(182, 21),  // "sourcesLoadingChanged"
        QT_MOC_LITERAL(204, 16),  // "timeframeChanged"
        QT_MOC_LITERAL(221, 25),  // "switchingWorkspaceChanged"
        QT_MOC_LITERAL(247, 20),  // "scopeChangingChanged"
        QT_MOC_LITERAL(268, 15),  // "accountsChanged"
        QT_MOC_LITERAL(284, 16),  // "restoringChanged"
        QT_MOC_LITERAL(301, 16),  // "templatesChanged"
        QT_MOC_LITERAL(318, 12),  // "chartChanged"
        QT_MOC_LITERAL(331, 19),  // "templateSyncChanged"
        QT_MOC_LITERAL(351, 22),  // "launchAtLoginOnChanged"
        QT_MOC_LITERAL(374, 16),  // "serverURLChanged"
        QT_MOC_LITERAL(391, 16),  // "embedLinkChanged"
        QT_MOC_LITERAL(408, 24),  // "legacyWorkspaceIdChanged"
        QT_MOC_LITERAL(433, 13),  // "periodChanged"
        QT_MOC_LITERAL(447, 17),  // "accountIdsChanged"
        QT_MOC_LITERAL(465, 18),  // "platformIdsChanged"
        QT_MOC_LITERAL(484, 19),  // "lineTemplateChanged"
        QT_MOC_LITERAL(504, 24),  // "dashboardTemplateChanged"
        QT_MOC_LITERAL(529, 16),  // "showChartChanged"
        QT_MOC_LITERAL(546, 21),  // "refreshMinutesChanged"
        QT_MOC_LITERAL(568, 16),  // "lineIndexChanged"
        QT_MOC_LITERAL(585, 16),  // "maxLengthChanged"
        QT_MOC_LITERAL(602, 15),  // "showIconChanged"
        QT_MOC_LITERAL(618, 15),  // "hideDataChanged"
        QT_MOC_LITERAL(634, 12),  // "titleChanged"
        QT_MOC_LITERAL(647, 4),  // "user"
        QT_MOC_LITERAL(652, 19),  // "std::optional<User>"
        QT_MOC_LITERAL(672, 10),  // "workspaces"
        QT_MOC_LITERAL(683, 16),  // "QList<Workspace>"
        QT_MOC_LITERAL(700, 17),  // "activeWorkspaceId"
        QT_MOC_LITERAL(718, 22),  // "std::optional<QString>"
        QT_MOC_LITERAL(741, 7),  // "payload"
        QT_MOC_LITERAL(749, 22),  // "std::optional<Payload>"
        QT_MOC_LITERAL(772, 5),  // "error"
        QT_MOC_LITERAL(778, 9),  // "updatedAt"
        QT_MOC_LITERAL(788, 24),  // "std::optional<QDateTime>"
        QT_MOC_LITERAL(813, 7),  // "loading"
        QT_MOC_LITERAL(821, 14),  // "budgetProgress"
        QT_MOC_LITERAL(836, 10),  // "stageMarks"
        QT_MOC_LITERAL(847, 12),  // "sourcesTable"
        QT_MOC_LITERAL(860, 34),  // "std::optional<SourcesTablePay..."
        QT_MOC_LITERAL(895, 14),  // "sourcesLoading"
        QT_MOC_LITERAL(910, 9),  // "timeframe"
        QT_MOC_LITERAL(920, 18),  // "switchingWorkspace"
        QT_MOC_LITERAL(939, 13),  // "scopeChanging"
        QT_MOC_LITERAL(953, 8),  // "accounts"
        QT_MOC_LITERAL(962, 16),  // "QList<AdAccount>"
        QT_MOC_LITERAL(979, 9),  // "restoring"
        QT_MOC_LITERAL(989, 9),  // "templates"
        QT_MOC_LITERAL(999, 24),  // "QList<DashboardTemplate>"
        QT_MOC_LITERAL(1024, 5),  // "chart"
        QT_MOC_LITERAL(1030, 29),  // "std::optional<DashboardChart>"
        QT_MOC_LITERAL(1060, 12),  // "templateSync"
        QT_MOC_LITERAL(1073, 34),  // "std::optional<TemplateSyncSet..."
        QT_MOC_LITERAL(1108, 15),  // "launchAtLoginOn"
        QT_MOC_LITERAL(1124, 9),  // "serverURL"
        QT_MOC_LITERAL(1134, 9),  // "embedLink"
        QT_MOC_LITERAL(1144, 17),  // "legacyWorkspaceId"
        QT_MOC_LITERAL(1162, 6),  // "period"
        QT_MOC_LITERAL(1169, 10),  // "accountIds"
        QT_MOC_LITERAL(1180, 11),  // "platformIds"
        QT_MOC_LITERAL(1192, 12),  // "lineTemplate"
        QT_MOC_LITERAL(1205, 17),  // "dashboardTemplate"
        QT_MOC_LITERAL(1223, 9),  // "showChart"
        QT_MOC_LITERAL(1233, 14),  // "refreshMinutes"
        QT_MOC_LITERAL(1248, 9),  // "lineIndex"
        QT_MOC_LITERAL(1258, 9),  // "maxLength"
        QT_MOC_LITERAL(1268, 8),  // "showIcon"
        QT_MOC_LITERAL(1277, 8),  // "hideData"
        QT_MOC_LITERAL(1286, 9),  // "connected"
        QT_MOC_LITERAL(1296, 5)   // "title"
    },
    "Store",
    "userChanged",
    "",
    "workspacesChanged",
    "activeWorkspaceIdChanged",
    "payloadChanged",
    "errorChanged",
    "updatedAtChanged",
    "loadingChanged",
    "budgetProgressChanged",
    "stageMarksChanged",
    "sourcesTableChanged",
    "sourcesLoadingChanged",
    "timeframeChanged",
    "switchingWorkspaceChanged",
    "scopeChangingChanged",
    "accountsChanged",
    "restoringChanged",
    "templatesChanged",
    "chartChanged",
    "templateSyncChanged",
    "launchAtLoginOnChanged",
    "serverURLChanged",
    "embedLinkChanged",
    "legacyWorkspaceIdChanged",
    "periodChanged",
    "accountIdsChanged",
    "platformIdsChanged",
    "lineTemplateChanged",
    "dashboardTemplateChanged",
    "showChartChanged",
    "refreshMinutesChanged",
    "lineIndexChanged",
    "maxLengthChanged",
    "showIconChanged",
    "hideDataChanged",
    "titleChanged",
    "user",
    "std::optional<User>",
    "workspaces",
    "QList<Workspace>",
    "activeWorkspaceId",
    "std::optional<QString>",
    "payload",
    "std::optional<Payload>",
    "error",
    "updatedAt",
    "std::optional<QDateTime>",
    "loading",
    "budgetProgress",
    "stageMarks",
    "sourcesTable",
    "std::optional<SourcesTablePayload>",
    "sourcesLoading",
    "timeframe",
    "switchingWorkspace",
    "scopeChanging",
    "accounts",
    "QList<AdAccount>",
    "restoring",
    "templates",
    "QList<DashboardTemplate>",
    "chart",
    "std::optional<DashboardChart>",
    "templateSync",
    "std::optional<TemplateSyncSetting>",
    "launchAtLoginOn",
    "serverURL",
    "embedLink",
    "legacyWorkspaceId",
    "period",
    "accountIds",
    "platformIds",
    "lineTemplate",
    "dashboardTemplate",
    "showChart",
    "refreshMinutes",
    "lineIndex",
    "maxLength",
    "showIcon",
    "hideData",
    "connected",
    "title"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// Position-based description of the class, with names given as string indexes. The header takes 14
// slots, 35 signal rows of 6 run to 224, 35 parameter slots run to 259, and 36 property rows of 5
// run to 439, where the end marker sits. Adding a signal therefore moves the parameter and
// property positions. In a property row the type is a built-in id or 0x80000000 combined with the
// string index of a type name, and the uint is the local index of the notify signal.
Q_CONSTINIT static const uint qt_meta_data_Store[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
      35,   14, // methods
      36,  259, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
      35,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    0,  224,    2, 0x06,   37 /* Public */,
       3,    0,  225,    2, 0x06,   38 /* Public */,
       4,    0,  226,    2, 0x06,   39 /* Public */,
       5,    0,  227,    2, 0x06,   40 /* Public */,
       6,    0,  228,    2, 0x06,   41 /* Public */,
       7,    0,  229,    2, 0x06,   42 /* Public */,
       8,    0,  230,    2, 0x06,   43 /* Public */,
       9,    0,  231,    2, 0x06,   44 /* Public */,
      10,    0,  232,    2, 0x06,   45 /* Public */,
      11,    0,  233,    2, 0x06,   46 /* Public */,
      12,    0,  234,    2, 0x06,   47 /* Public */,
      13,    0,  235,    2, 0x06,   48 /* Public */,
      14,    0,  236,    2, 0x06,   49 /* Public */,
      15,    0,  237,    2, 0x06,   50 /* Public */,
      16,    0,  238,    2, 0x06,   51 /* Public */,
      17,    0,  239,    2, 0x06,   52 /* Public */,
      18,    0,  240,    2, 0x06,   53 /* Public */,
      19,    0,  241,    2, 0x06,   54 /* Public */,
      20,    0,  242,    2, 0x06,   55 /* Public */,
      21,    0,  243,    2, 0x06,   56 /* Public */,
      22,    0,  244,    2, 0x06,   57 /* Public */,
      23,    0,  245,    2, 0x06,   58 /* Public */,
      24,    0,  246,    2, 0x06,   59 /* Public */,
      25,    0,  247,    2, 0x06,   60 /* Public */,
      26,    0,  248,    2, 0x06,   61 /* Public */,
      27,    0,  249,    2, 0x06,   62 /* Public */,
      28,    0,  250,    2, 0x06,   63 /* Public */,
      29,    0,  251,    2, 0x06,   64 /* Public */,
      30,    0,  252,    2, 0x06,   65 /* Public */,
      31,    0,  253,    2, 0x06,   66 /* Public */,
      32,    0,  254,    2, 0x06,   67 /* Public */,
      33,    0,  255,    2, 0x06,   68 /* Public */,
      34,    0,  256,    2, 0x06,   69 /* Public */,
      35,    0,  257,    2, 0x06,   70 /* Public */,
      36,    0,  258,    2, 0x06,   71 /* Public */,

 // signals: parameters
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,

 // properties: name, type, flags
      37, 0x80000000 | 38, 0x00015009, uint(0), 0,
      39, 0x80000000 | 40, 0x00015009, uint(1), 0,
      41, 0x80000000 | 42, 0x00015009, uint(2), 0,
      43, 0x80000000 | 44, 0x00015009, uint(3), 0,
      45, 0x80000000 | 42, 0x00015009, uint(4), 0,
      46, 0x80000000 | 47, 0x00015009, uint(5), 0,
      48, QMetaType::Bool, 0x00015001, uint(6), 0,
      49, QMetaType::Bool, 0x00015001, uint(7), 0,
      50, QMetaType::QString, 0x00015001, uint(8), 0,
      51, 0x80000000 | 52, 0x00015009, uint(9), 0,
      53, QMetaType::Bool, 0x00015001, uint(10), 0,
      54, 0x80000000 | 42, 0x00015009, uint(11), 0,
      55, QMetaType::Bool, 0x00015001, uint(12), 0,
      56, QMetaType::Bool, 0x00015001, uint(13), 0,
      57, 0x80000000 | 58, 0x00015009, uint(14), 0,
      59, QMetaType::Bool, 0x00015001, uint(15), 0,
      60, 0x80000000 | 61, 0x00015009, uint(16), 0,
      62, 0x80000000 | 63, 0x00015009, uint(17), 0,
      64, 0x80000000 | 65, 0x00015009, uint(18), 0,
      66, QMetaType::Bool, 0x00015001, uint(19), 0,
      67, QMetaType::QString, 0x00015103, uint(20), 0,
      68, QMetaType::QString, 0x00015103, uint(21), 0,
      69, QMetaType::QString, 0x00015103, uint(22), 0,
      70, QMetaType::QString, 0x00015103, uint(23), 0,
      71, QMetaType::QString, 0x00015103, uint(24), 0,
      72, QMetaType::QString, 0x00015103, uint(25), 0,
      73, QMetaType::QString, 0x00015103, uint(26), 0,
      74, QMetaType::QString, 0x00015103, uint(27), 0,
      75, QMetaType::Bool, 0x00015103, uint(28), 0,
      76, QMetaType::Int, 0x00015103, uint(29), 0,
      77, QMetaType::Int, 0x00015103, uint(30), 0,
      78, QMetaType::Int, 0x00015103, uint(31), 0,
      79, QMetaType::Bool, 0x00015103, uint(32), 0,
      80, QMetaType::Bool, 0x00015103, uint(33), 0,
      81, QMetaType::Bool, 0x00015001, uint(0), 0,
      82, QMetaType::QString, 0x00015001, uint(34), 0,

       0        // eod
};

// Joins both tables and the dispatcher to QObject's meta-object, where lookups of inherited
// members continue. The metatype array follows the numbering of the integer table: slots 0 to 35
// are property types, 36 is Store, and 37 to 71 are the void returns of the signals, which is why
// the signal rows start at 37. true_type demands a complete type, so the types behind the
// properties, such as Payload or AdAccount, must be fully defined where this is compiled;
// false_type lets an incomplete one pass.
Q_CONSTINIT const QMetaObject Store::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_Store.offsetsAndSizes,
    qt_meta_data_Store,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_Store_t,
        // property 'user'
        QtPrivate::TypeAndForceComplete<std::optional<User>, std::true_type>,
        // property 'workspaces'
        QtPrivate::TypeAndForceComplete<QList<Workspace>, std::true_type>,
        // property 'activeWorkspaceId'
        QtPrivate::TypeAndForceComplete<std::optional<QString>, std::true_type>,
        // property 'payload'
        QtPrivate::TypeAndForceComplete<std::optional<Payload>, std::true_type>,
        // property 'error'
        QtPrivate::TypeAndForceComplete<std::optional<QString>, std::true_type>,
        // property 'updatedAt'
        QtPrivate::TypeAndForceComplete<std::optional<QDateTime>, std::true_type>,
        // property 'loading'
        QtPrivate::TypeAndForceComplete<bool, std::true_type>,
        // property 'budgetProgress'
        QtPrivate::TypeAndForceComplete<bool, std::true_type>,
        // property 'stageMarks'
        QtPrivate::TypeAndForceComplete<QString, std::true_type>,
        // property 'sourcesTable'
        QtPrivate::TypeAndForceComplete<std::optional<SourcesTablePayload>, std::true_type>,
        // property 'sourcesLoading'
        QtPrivate::TypeAndForceComplete<bool, std::true_type>,
        // property 'timeframe'
        QtPrivate::TypeAndForceComplete<std::optional<QString>, std::true_type>,
        // property 'switchingWorkspace'
        QtPrivate::TypeAndForceComplete<bool, std::true_type>,
        // property 'scopeChanging'
        QtPrivate::TypeAndForceComplete<bool, std::true_type>,
        // property 'accounts'
        QtPrivate::TypeAndForceComplete<QList<AdAccount>, std::true_type>,
        // property 'restoring'
        QtPrivate::TypeAndForceComplete<bool, std::true_type>,
        // property 'templates'
        QtPrivate::TypeAndForceComplete<QList<DashboardTemplate>, std::true_type>,
        // property 'chart'
        QtPrivate::TypeAndForceComplete<std::optional<DashboardChart>, std::true_type>,
        // property 'templateSync'
        QtPrivate::TypeAndForceComplete<std::optional<TemplateSyncSetting>, std::true_type>,
        // property 'launchAtLoginOn'
        QtPrivate::TypeAndForceComplete<bool, std::true_type>,
        // property 'serverURL'
        QtPrivate::TypeAndForceComplete<QString, std::true_type>,
        // property 'embedLink'
        QtPrivate::TypeAndForceComplete<QString, std::true_type>,
        // property 'legacyWorkspaceId'
        QtPrivate::TypeAndForceComplete<QString, std::true_type>,
        // property 'period'
        QtPrivate::TypeAndForceComplete<QString, std::true_type>,
        // property 'accountIds'
        QtPrivate::TypeAndForceComplete<QString, std::true_type>,
        // property 'platformIds'
        QtPrivate::TypeAndForceComplete<QString, std::true_type>,
        // property 'lineTemplate'
        QtPrivate::TypeAndForceComplete<QString, std::true_type>,
        // property 'dashboardTemplate'
        QtPrivate::TypeAndForceComplete<QString, std::true_type>,
        // property 'showChart'
        QtPrivate::TypeAndForceComplete<bool, std::true_type>,
        // property 'refreshMinutes'
        QtPrivate::TypeAndForceComplete<int, std::true_type>,
        // property 'lineIndex'
        QtPrivate::TypeAndForceComplete<int, std::true_type>,
        // property 'maxLength'
        QtPrivate::TypeAndForceComplete<int, std::true_type>,
        // property 'showIcon'
        QtPrivate::TypeAndForceComplete<bool, std::true_type>,
        // property 'hideData'
        QtPrivate::TypeAndForceComplete<bool, std::true_type>,
        // property 'connected'
        QtPrivate::TypeAndForceComplete<bool, std::true_type>,
        // property 'title'
        QtPrivate::TypeAndForceComplete<QString, std::true_type>,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<Store, std::true_type>,
        // method 'userChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'workspacesChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'activeWorkspaceIdChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'payloadChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'errorChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'updatedAtChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'loadingChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'budgetProgressChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'stageMarksChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'sourcesTableChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'sourcesLoadingChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'timeframeChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'switchingWorkspaceChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'scopeChangingChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'accountsChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'restoringChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'templatesChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'chartChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'templateSyncChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'launchAtLoginOnChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'serverURLChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'embedLinkChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'legacyWorkspaceIdChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'periodChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'accountIdsChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'platformIdsChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'lineTemplateChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'dashboardTemplateChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'showChartChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'refreshMinutesChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'lineIndexChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'maxLengthChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'showIconChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'hideDataChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'titleChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>
    >,
    nullptr
} };

// Single entry for calls by number. Ids are local to Store and mean different things per call
// kind: 34 is titleChanged as a method but connected as a property. The layout of _a also depends
// on the call kind and is not checked, so the caller must pass pointers of exactly the expected
// types. Reset and bindable requests, and kinds without a branch, return without touching
// anything.
void Store::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    // Serves calls by method id, such as those made through QMetaObject::invokeMethod. The signals
    // take no arguments and return void, so _a is not read in this branch.
    if (_c == QMetaObject::InvokeMetaMethod) {
        // The cast is unchecked: _o must point to a Store, otherwise the calls below are undefined
        // behaviour.
        auto *_t = static_cast<Store *>(_o);
        (void)_t;
        switch (_id) {
        // Calling a signal function emits it, so a signal can be raised by id: id 0 runs
        // userChanged, which passes 0 on to activate.
        case 0: _t->userChanged(); break;
        case 1: _t->workspacesChanged(); break;
        case 2: _t->activeWorkspaceIdChanged(); break;
        case 3: _t->payloadChanged(); break;
        case 4: _t->errorChanged(); break;
        case 5: _t->updatedAtChanged(); break;
        case 6: _t->loadingChanged(); break;
        case 7: _t->budgetProgressChanged(); break;
        case 8: _t->stageMarksChanged(); break;
        case 9: _t->sourcesTableChanged(); break;
        case 10: _t->sourcesLoadingChanged(); break;
        case 11: _t->timeframeChanged(); break;
        case 12: _t->switchingWorkspaceChanged(); break;
        case 13: _t->scopeChangingChanged(); break;
        case 14: _t->accountsChanged(); break;
        case 15: _t->restoringChanged(); break;
        case 16: _t->templatesChanged(); break;
        case 17: _t->chartChanged(); break;
        case 18: _t->templateSyncChanged(); break;
        case 19: _t->launchAtLoginOnChanged(); break;
        // Signals 20 to 33 belong to the properties with the same numbers, which are the ones that
        // also have a case in the write branch.
        case 20: _t->serverURLChanged(); break;
        case 21: _t->embedLinkChanged(); break;
        case 22: _t->legacyWorkspaceIdChanged(); break;
        case 23: _t->periodChanged(); break;
        case 24: _t->accountIdsChanged(); break;
        case 25: _t->platformIdsChanged(); break;
        case 26: _t->lineTemplateChanged(); break;
        case 27: _t->dashboardTemplateChanged(); break;
        case 28: _t->showChartChanged(); break;
        case 29: _t->refreshMinutesChanged(); break;
        case 30: _t->lineIndexChanged(); break;
        case 31: _t->maxLengthChanged(); break;
        case 32: _t->showIconChanged(); break;
        case 33: _t->hideDataChanged(); break;
        // Method 34 pairs with property 35, because connected holds property number 34 without
        // adding a signal.
        case 34: _t->titleChanged(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // Turns a pointer to a signal into its local index, the lookup behind connecting by
        // function pointer. _a[0] receives the index and _a[1] points to the member pointer being
        // sought. If none of the 35 comparisons matches, *result keeps its earlier value, so a
        // caller that wants to detect this must set a not-found value beforehand.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (Store::*)();
            // The signals share the type void (Store::*)(), so only the pointer value tells them
            // apart. In this branch _t names that pointer type, not the object as it does in the
            // other branches.
            if (_t _q_method = &Store::userChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::workspacesChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::activeWorkspaceIdChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::payloadChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 3;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::errorChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 4;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::updatedAtChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 5;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::loadingChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 6;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::budgetProgressChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 7;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::stageMarksChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 8;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            // The index written here has to equal the one in the signal's activate call and the
            // position of its row in qt_meta_data_Store. If they drifted apart, a connection made
            // by pointer would listen to a different signal.
            if (_t _q_method = &Store::sourcesTableChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 9;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::sourcesLoadingChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 10;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::timeframeChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 11;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::switchingWorkspaceChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 12;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::scopeChangingChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 13;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::accountsChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 14;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::restoringChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 15;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::templatesChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 16;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::chartChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 17;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::templateSyncChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 18;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::launchAtLoginOnChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 19;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::serverURLChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 20;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::embedLinkChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 21;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::legacyWorkspaceIdChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 22;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::periodChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 23;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::accountIdsChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 24;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::platformIdsChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 25;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::lineTemplateChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 26;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::dashboardTemplateChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 27;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::showChartChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 28;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::refreshMinutesChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 29;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::lineIndexChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 30;
                // Tests run in index order, so this match comes after 30 failed ones, and
                // returning here skips those that are left.
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::maxLengthChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 31;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::showIconChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 32;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            if (_t _q_method = &Store::hideDataChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 33;
                return;
            }
        }
        {
            using _t = void (Store::*)();
            // Last candidate. When it fails too, control drops to the end with *result unchanged.
            if (_t _q_method = &Store::titleChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 34;
                return;
            }
        }
    }else if (_c == QMetaObject::ReadProperty) {
        // Here _id is a property number, from 0 for user to 35 for title, and the matching case
        // calls that property's getter.
        auto *_t = static_cast<Store *>(_o);
        (void)_t;
        // _a[0] points to storage for the result, typed by the property. The cases assign to it
        // and do not construct in it, so it must already hold a live object of that exact type;
        // raw memory would be undefined behaviour for the QString, list and optional cases.
        void *_v = _a[0];
        switch (_id) {
        // The value travels as std::optional<User>, so the absence of a user arrives as an empty
        // optional and not as a failed read.
        case 0: *reinterpret_cast< std::optional<User>*>(_v) = _t->user(); break;
        // The caller's list is assigned, so it holds a value of its own and shows later changes
        // only after another read.
        case 1: *reinterpret_cast< QList<Workspace>*>(_v) = _t->workspaces(); break;
        case 2: *reinterpret_cast< std::optional<QString>*>(_v) = _t->activeWorkspaceId(); break;
        case 3: *reinterpret_cast< std::optional<Payload>*>(_v) = _t->payload(); break;
        // An optional string lets a reader tell no error apart from an error whose text is empty.
        case 4: *reinterpret_cast< std::optional<QString>*>(_v) = _t->error(); break;
        case 5: *reinterpret_cast< std::optional<QDateTime>*>(_v) = _t->updatedAt(); break;
        case 6: *reinterpret_cast< bool*>(_v) = _t->loading(); break;
        case 7: *reinterpret_cast< bool*>(_v) = _t->budgetProgress(); break;
        case 8: *reinterpret_cast< QString*>(_v) = _t->stageMarks(); break;
        case 9: *reinterpret_cast< std::optional<SourcesTablePayload>*>(_v) = _t->sourcesTable(); break;
        case 10: *reinterpret_cast< bool*>(_v) = _t->sourcesLoading(); break;
        case 11: *reinterpret_cast< std::optional<QString>*>(_v) = _t->timeframe(); break;
        case 12: *reinterpret_cast< bool*>(_v) = _t->switchingWorkspace(); break;
        case 13: *reinterpret_cast< bool*>(_v) = _t->scopeChanging(); break;
        case 14: *reinterpret_cast< QList<AdAccount>*>(_v) = _t->accounts(); break;
        case 15: *reinterpret_cast< bool*>(_v) = _t->restoring(); break;
        case 16: *reinterpret_cast< QList<DashboardTemplate>*>(_v) = _t->templates(); break;
        case 17: *reinterpret_cast< std::optional<DashboardChart>*>(_v) = _t->chart(); break;
        case 18: *reinterpret_cast< std::optional<TemplateSyncSetting>*>(_v) = _t->templateSync(); break;
        // Closes a run of read-only properties: 0 to 19 have no case in the write branch, so a
        // property write cannot change them.
        case 19: *reinterpret_cast< bool*>(_v) = _t->launchAtLoginOn(); break;
        // From here to 33 the properties can also be written; the write branch uses the same
        // numbers and the same value types.
        case 20: *reinterpret_cast< QString*>(_v) = _t->serverURL(); break;
        case 21: *reinterpret_cast< QString*>(_v) = _t->embedLink(); break;
        case 22: *reinterpret_cast< QString*>(_v) = _t->legacyWorkspaceId(); break;
        case 23: *reinterpret_cast< QString*>(_v) = _t->period(); break;
        case 24: *reinterpret_cast< QString*>(_v) = _t->accountIds(); break;
        case 25: *reinterpret_cast< QString*>(_v) = _t->platformIds(); break;
        case 26: *reinterpret_cast< QString*>(_v) = _t->lineTemplate(); break;
        case 27: *reinterpret_cast< QString*>(_v) = _t->dashboardTemplate(); break;
        case 28: *reinterpret_cast< bool*>(_v) = _t->showChart(); break;
        case 29: *reinterpret_cast< int*>(_v) = _t->refreshMinutes(); break;
        case 30: *reinterpret_cast< int*>(_v) = _t->lineIndex(); break;
        case 31: *reinterpret_cast< int*>(_v) = _t->maxLength(); break;
        case 32: *reinterpret_cast< bool*>(_v) = _t->showIcon(); break;
        case 33: *reinterpret_cast< bool*>(_v) = _t->hideData(); break;
        // connected has no signal of its own. Its table row names signal 0, so bindings to it are
        // re-evaluated on userChanged, and a change of its value without that signal would leave
        // them showing the old one.
        case 34: *reinterpret_cast< bool*>(_v) = _t->connected(); break;
        // title notifies through signal 34, one less than its own number, because connected took a
        // property number without adding a signal.
        case 35: *reinterpret_cast< QString*>(_v) = _t->title(); break;
        default: break;
        }
    } else if (_c == QMetaObject::WriteProperty) {
        // Only the 14 properties from 20 to 33 can be set; in qt_meta_data_Store these are the
        // rows with flags 0x00015103. A new writable property needs both that kind of row and a
        // case here, since a number without a case changes nothing.
        auto *_t = static_cast<Store *>(_o);
        (void)_t;
        // _a[0] points to the new value and is dereferenced as the property's type without
        // conversion, so turning, for instance, a string into an int has to happen before this
        // call.
        void *_v = _a[0];
        switch (_id) {
        // Writes go through the setter, so whatever it does on a change also happens for property
        // writes. This branch emits nothing itself; announcing the change is left to the setter.
        case 20: _t->setServerURL(*reinterpret_cast< QString*>(_v)); break;
        case 21: _t->setEmbedLink(*reinterpret_cast< QString*>(_v)); break;
        case 22: _t->setLegacyWorkspaceId(*reinterpret_cast< QString*>(_v)); break;
        case 23: _t->setPeriod(*reinterpret_cast< QString*>(_v)); break;
        case 24: _t->setAccountIds(*reinterpret_cast< QString*>(_v)); break;
        case 25: _t->setPlatformIds(*reinterpret_cast< QString*>(_v)); break;
        case 26: _t->setLineTemplate(*reinterpret_cast< QString*>(_v)); break;
        case 27: _t->setDashboardTemplate(*reinterpret_cast< QString*>(_v)); break;
        case 28: _t->setShowChart(*reinterpret_cast< bool*>(_v)); break;
        // The int is handed over as it is. Zero or negative minutes get past this point, so a
        // limit would have to be applied in the setter.
        case 29: _t->setRefreshMinutes(*reinterpret_cast< int*>(_v)); break;
        case 30: _t->setLineIndex(*reinterpret_cast< int*>(_v)); break;
        case 31: _t->setMaxLength(*reinterpret_cast< int*>(_v)); break;
        case 32: _t->setShowIcon(*reinterpret_cast< bool*>(_v)); break;
        case 33: _t->setHideData(*reinterpret_cast< bool*>(_v)); break;
        // The read-only numbers 0 to 19, 34 and 35 end here and leave the object as it was.
        default: break;
        }
    } else if (_c == QMetaObject::ResetProperty) {
    } else if (_c == QMetaObject::BindableProperty) {
    }
    (void)_a;
}

// Returns the meta-object installed on this instance if there is one, as QML may do to add
// properties, and otherwise the static one. Code that needs the members an object really has must
// ask through this method, not through staticMetaObject.
const QMetaObject *Store::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

// Compares names from Store upwards to QObject, the lookup behind QObject::inherits. The result is
// an untyped pointer, so the caller must convert it to the class it asked for and to no other.
void *Store::qt_metacast(const char *_clname)
{
    // strcmp must not be given null, so a null name is answered first, with a null result.
    if (!_clname) return nullptr;
    // The match is exact and case-sensitive: Store is accepted here, while store goes on to the
    // base class.
    if (!strcmp(_clname, qt_meta_stringdata_Store.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

// Maps an id counted over the whole class chain to one local to Store. The base class takes its
// share first, then Store subtracts its own, so a subclass can go on with the remainder. For
// example, QObject has one property, objectName, so property id 21 becomes 20 here, serverURL is
// read or written, and 20 - 36 = -16 is returned.
int Store::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // This has to run first: until the inherited ids are subtracted, _id does not match the case
    // numbers of Store.
    _id = QObject::qt_metacall(_c, _id, _a);
    // A negative value means QObject has already served the call; going on would pass a
    // meaningless id to the dispatcher.
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        // Ids of 35 and above belong to a subclass, so they are not dispatched here, only reduced
        // below.
        if (_id < 35)
            qt_static_metacall(this, _c, _id, _a);
        // The subtraction happens whether or not the call was dispatched: 34 becomes -1, meaning
        // handled, and 35 becomes 0, the first method of a subclass. The 35 has to equal the
        // method count in the header of qt_meta_data_Store.
        _id -= 35;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // None of the signals has a parameter, so whichever argument is asked about, the answer
        // written to _a[0] is an invalid QMetaType.
        if (_id < 35)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 35;
    }else if (_c == QMetaObject::ReadProperty || _c == QMetaObject::WriteProperty
            || _c == QMetaObject::ResetProperty || _c == QMetaObject::BindableProperty
            || _c == QMetaObject::RegisterPropertyMetaType) {
        // Unlike the method branch, no range check comes before this call: an id of 36 or more
        // falls into the default cases and does nothing. Reset, bindable and metatype requests
        // also pass through without effect, the property types being listed in staticMetaObject
        // instead.
        qt_static_metacall(this, _c, _id, _a);
        // 36 is the property count, not the 35 used for methods. title as 35 becomes -1, while 36
        // becomes 0 for a subclass; mixing up the two counts would shift the property numbers of
        // subclasses.
        _id -= 36;
    }
    return _id;
}

// SIGNAL 0
void Store::userChanged()
{
    // activate takes the index local to Store and runs the connected receivers. This one signal
    // announces two properties, user and connected, so both have to be read again after it. The
    // argument array is null because nothing is passed or returned.
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}

// SIGNAL 1
void Store::workspacesChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}

// SIGNAL 2
void Store::activeWorkspaceIdChanged()
{
    // The property is an optional string, so a receiver that reads it must be ready to find no id
    // at all.
    QMetaObject::activate(this, &staticMetaObject, 2, nullptr);
}

// SIGNAL 3
void Store::payloadChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 3, nullptr);
}

// SIGNAL 4
void Store::errorChanged()
{
    // No text is passed along. A receiver reads error, which may be an empty optional, so an
    // emission alone does not mean that something failed.
    QMetaObject::activate(this, &staticMetaObject, 4, nullptr);
}

// SIGNAL 5
void Store::updatedAtChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 5, nullptr);
}

// SIGNAL 6
void Store::loadingChanged()
{
    // The emission does not tell which way the flag went; the receiver has to read loading to find
    // out.
    QMetaObject::activate(this, &staticMetaObject, 6, nullptr);
}

// SIGNAL 7
void Store::budgetProgressChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 7, nullptr);
}

// SIGNAL 8
void Store::stageMarksChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 8, nullptr);
}

// SIGNAL 9
void Store::sourcesTableChanged()
{
    // sourcesTable and sourcesLoading have separate signals, 9 and 10, so a receiver that uses
    // both can run once for each and must cope with seeing one updated before the other.
    QMetaObject::activate(this, &staticMetaObject, 9, nullptr);
}

// SIGNAL 10
void Store::sourcesLoadingChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 10, nullptr);
}

// SIGNAL 11
void Store::timeframeChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 11, nullptr);
}

// SIGNAL 12
void Store::switchingWorkspaceChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 12, nullptr);
}

// SIGNAL 13
void Store::scopeChangingChanged()
{
    // The property itself is called scopeChanging, so this signal reports that the flag changed,
    // not that a change is under way; the bool tells that.
    QMetaObject::activate(this, &staticMetaObject, 13, nullptr);
}

// SIGNAL 14
void Store::accountsChanged()
{
    // Covers the read-only list of AdAccount values. The writable string accountIds is a separate
    // property with its own signal, 24.
    QMetaObject::activate(this, &staticMetaObject, 14, nullptr);
}

// SIGNAL 15
void Store::restoringChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 15, nullptr);
}

// SIGNAL 16
void Store::templatesChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 16, nullptr);
}

// SIGNAL 17
void Store::chartChanged()
{
    // chart is optional data, while showChart is a separate writable bool with signal 28, so a
    // view that depends on both needs both connections.
    QMetaObject::activate(this, &staticMetaObject, 17, nullptr);
}

// SIGNAL 18
void Store::templateSyncChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 18, nullptr);
}

// SIGNAL 19
void Store::launchAtLoginOnChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 19, nullptr);
}

// SIGNAL 20
void Store::serverURLChanged()
{
    // First of the 14 signals whose properties can be written. A receiver that writes serverURL
    // back in response relies on the setter not to emit again for an equal value; otherwise the
    // two would keep triggering each other.
    QMetaObject::activate(this, &staticMetaObject, 20, nullptr);
}

// SIGNAL 21
void Store::embedLinkChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 21, nullptr);
}

// SIGNAL 22
void Store::legacyWorkspaceIdChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 22, nullptr);
}

// SIGNAL 23
void Store::periodChanged()
{
    // period is a writable string, separate from the read-only optional timeframe, which notifies
    // through signal 11.
    QMetaObject::activate(this, &staticMetaObject, 23, nullptr);
}

// SIGNAL 24
void Store::accountIdsChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 24, nullptr);
}

// SIGNAL 25
void Store::platformIdsChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 25, nullptr);
}

// SIGNAL 26
void Store::lineTemplateChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 26, nullptr);
}

// SIGNAL 27
void Store::dashboardTemplateChanged()
{
    // Concerns the writable string dashboardTemplate; the list read through templates has signal
    // 16 and is not announced by this one.
    QMetaObject::activate(this, &staticMetaObject, 27, nullptr);
}

// SIGNAL 28
void Store::showChartChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 28, nullptr);
}

// SIGNAL 29
void Store::refreshMinutesChanged()
{
    // Neither the old nor the new value is passed, so a receiver that needs the difference must
    // have kept the earlier int.
    QMetaObject::activate(this, &staticMetaObject, 29, nullptr);
}

// SIGNAL 30
void Store::lineIndexChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 30, nullptr);
}

// SIGNAL 31
void Store::maxLengthChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 31, nullptr);
}

// SIGNAL 32
void Store::showIconChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 32, nullptr);
}

// SIGNAL 33
void Store::hideDataChanged()
{
    // Last signal whose index equals the number of its property; the next property number, 34,
    // belongs to connected.
    QMetaObject::activate(this, &staticMetaObject, 33, nullptr);
}

// SIGNAL 34
void Store::titleChanged()
{
    // The index is 34 although title is property 35. Using the property number here would point
    // past the last signal row.
    QMetaObject::activate(this, &staticMetaObject, 34, nullptr);
}
// Restores the warning state saved at the top. Without it the suppression would carry over to code
// that follows in the same translation unit, for instance when several such sources are included
// into one.
QT_WARNING_POP
QT_END_MOC_NAMESPACE

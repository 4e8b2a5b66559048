/****************************************************************************
** Meta object code from reading C++ file 'CookieJar.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../src/backend/CookieJar.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'CookieJar.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Gives CookieJar its Qt runtime description: three signals without arguments, one readable
// property and one enum. The string table feeds the integer table by index, and staticMetaObject
// joins both with the parent's meta-object and the dispatcher. Calls by number enter through
// qt_metacall, which lets QNetworkCookieJar take its share of the id first and then hands the
// local remainder to qt_static_metacall. The local numbers 0 to 2 must mean the same signal in the
// tables, the dispatcher and the signal bodies.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
struct qt_meta_stringdata_CookieJar_t {
    uint offsetsAndSizes[20];
    char stringdata0[10];
    char stringdata1[19];
    char stringdata2[1];
    char stringdata3[16];
    char stringdata4[13];
    char stringdata5[12];
    char stringdata6[12];
    char stringdata7[8];
    char stringdata8[8];
    char stringdata9[12];
};
// Offsets count from the start of the struct, so the size of the offset array is added. With 20
// uints of 4 bytes, "persistenceChanged" at 10 is found at byte 90. The length leaves out the
// terminating null, which is why the next string starts at 10 + 18 + 1 = 29.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_CookieJar_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_CookieJar_t qt_meta_stringdata_CookieJar = {
    {
        QT_MOC_LITERAL(0, 9),  // "CookieJar"
        QT_MOC_LITERAL(10, 18),  // "persistenceChanged"
        QT_MOC_LITERAL(29, 0),  // ""
        QT_MOC_LITERAL(30, 15),  // "restoredChanged"
        QT_MOC_LITERAL(46, 12),  // "savedChanged"
        QT_MOC_LITERAL(59, 11),  // "persistence"
        QT_MOC_LITERAL(71, 11),  // "Persistence"
        QT_MOC_LITERAL(83, 7),  // "Unknown"
        QT_MOC_LITERAL(91, 7),  // "Keyring"
        QT_MOC_LITERAL(99, 11)   // "SessionOnly"
    },
    "CookieJar",
    "persistenceChanged",
    "",
    "restoredChanged",
    "savedChanged",
    "persistence",
    "Persistence",
    "Unknown",
    "Keyring",
    "SessionOnly"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// Names are indexes into the string table, and section positions count uints from the start of
// this array. The header takes 14, so methods start at 14; three methods of 6 put their parameters
// at 32, the property at 35, the enum at 40 and its keys at 45. Adding or removing an entry shifts
// all later positions. The property's type, 0x80000000 | 6, refers to string 6, "Persistence", by
// name, and its uint(0) names signal 0 as the notifier.
Q_CONSTINIT static const uint qt_meta_data_CookieJar[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       3,   14, // methods
       1,   35, // properties
       1,   40, // enums/sets
       0,    0, // constructors
       0,       // flags
       3,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    0,   32,    2, 0x06,    2 /* Public */,
       3,    0,   33,    2, 0x06,    3 /* Public */,
       4,    0,   34,    2, 0x06,    4 /* Public */,

 // signals: parameters
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,

 // properties: name, type, flags
       5, 0x80000000 | 6, 0x00015009, uint(0), 0,

 // enums: name, alias, flags, count, data
       6,    6, 0x2,    3,   45,

 // enum data: key, value
       7, uint(CookieJar::Persistence::Unknown),
       8, uint(CookieJar::Persistence::Keyring),
       9, uint(CookieJar::Persistence::SessionOnly),

       0        // eod
};

// The order of the type list matters: the property type is entry 0 and the class entry 1, so the
// signals' return types start at 2, matching the metatype offsets 2, 3 and 4 in the integer table.
Q_CONSTINIT const QMetaObject CookieJar::staticMetaObject = { {
    QMetaObject::SuperData::link<QNetworkCookieJar::staticMetaObject>(),
    qt_meta_stringdata_CookieJar.offsetsAndSizes,
    qt_meta_data_CookieJar,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_CookieJar_t,
        // property 'persistence'
        QtPrivate::TypeAndForceComplete<Persistence, std::true_type>,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<CookieJar, std::true_type>,
        // method 'persistenceChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'restoredChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'savedChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>
    >,
    nullptr
} };

// Expects ids already reduced to this class's own range; an id outside it does nothing. The
// meaning of _a depends on the kind of call.
void CookieJar::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<CookieJar *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->persistenceChanged(); break;
        case 1: _t->restoredChanged(); break;
        case 2: _t->savedChanged(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // For a lookup, _a[0] points to the int that receives the index and _a[1] to a member
        // function pointer. When no signal matches, the result is left untouched, so the caller
        // has to set it beforehand.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (CookieJar::*)();
            if (_t _q_method = &CookieJar::persistenceChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (CookieJar::*)();
            if (_t _q_method = &CookieJar::restoredChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (CookieJar::*)();
            if (_t _q_method = &CookieJar::savedChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
    }else if (_c == QMetaObject::ReadProperty) {
        auto *_t = static_cast<CookieJar *>(_o);
        (void)_t;
        // The caller supplies storage of type Persistence in _a[0], and the getter's value is
        // assigned into it.
        void *_v = _a[0];
        switch (_id) {
        case 0: *reinterpret_cast< Persistence*>(_v) = _t->persistence(); break;
        default: break;
        }
    } else if (_c == QMetaObject::WriteProperty) {
    } else if (_c == QMetaObject::ResetProperty) {
    } else if (_c == QMetaObject::BindableProperty) {
    }
    (void)_a;
}

const QMetaObject *CookieJar::metaObject() const
{
    // A dynamic meta-object installed on this instance takes precedence over the static one.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *CookieJar::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    // Compares the text of the class name, so a match returns this object and any other name goes
    // up the parent chain.
    if (!strcmp(_clname, qt_meta_stringdata_CookieJar.stringdata0))
        return static_cast<void*>(this);
    return QNetworkCookieJar::qt_metacast(_clname);
}

int CookieJar::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // The parent must run first, because it subtracts its own count of methods or properties. A
    // negative result means the call was already handled there.
    _id = QNetworkCookieJar::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 3)
            qt_static_metacall(this, _c, _id, _a);
        // Subtracting happens whether or not the call was handled here. Local id 1 emits
        // restoredChanged and returns -2, meaning done; local id 4 becomes 1 and is left for a
        // subclass.
        _id -= 3;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // The signals have no arguments, so there is no type to register and an empty QMetaType is
        // reported.
        if (_id < 3)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 3;
    }else if (_c == QMetaObject::ReadProperty || _c == QMetaObject::WriteProperty
            || _c == QMetaObject::ResetProperty || _c == QMetaObject::BindableProperty
            || _c == QMetaObject::RegisterPropertyMetaType) {
        // Only a read has an effect in the dispatcher; the other property calls pass through it,
        // yet the id still drops by the one property.
        qt_static_metacall(this, _c, _id, _a);
        _id -= 1;
    }
    return _id;
}

// SIGNAL 0
void CookieJar::persistenceChanged()
{
    // The index is local to this class, and the argument array is null because the signal carries
    // no values and returns none.
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}

// SIGNAL 1
void CookieJar::restoredChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}

// SIGNAL 2
void CookieJar::savedChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 2, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE

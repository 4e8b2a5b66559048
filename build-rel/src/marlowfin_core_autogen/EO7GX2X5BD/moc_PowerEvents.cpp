/****************************************************************************
** Meta object code from reading C++ file 'PowerEvents.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../src/state/PowerEvents.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'PowerEvents.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// The warning push here is undone by the pop at the end, so deprecation warnings are silenced for
// this section alone.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
// One object holds both the offset table and the characters, so a string is found by its distance
// from the start of the struct; resizing a member shifts those after it.
struct qt_meta_stringdata_PowerEvents_t {
    uint offsetsAndSizes[10];
    char stringdata0[12];
    char stringdata1[13];
    char stringdata2[1];
    char stringdata3[14];
    char stringdata4[13];
};
// Stored offsets count from the start of the struct, hence the added table size. With a 4-byte
// uint the table takes 40 bytes, so computerWoke at 12 is stored as 52 with length 12.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_PowerEvents_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_PowerEvents_t qt_meta_stringdata_PowerEvents = {
    {
        QT_MOC_LITERAL(0, 11),  // "PowerEvents"
        QT_MOC_LITERAL(12, 12),  // "computerWoke"
        QT_MOC_LITERAL(25, 0),  // ""
        QT_MOC_LITERAL(26, 13),  // "displaysSlept"
        QT_MOC_LITERAL(40, 12)   // "displaysWoke"
    },
    "PowerEvents",
    "computerWoke",
    "",
    "displaysSlept",
    "displaysWoke"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// Integer description of the class, read by position. The header fills 14 slots, three signal rows
// of six slots end at 32, and the parameter entries sit at 32, 33 and 34, matching the third
// column.
Q_CONSTINIT static const uint qt_meta_data_PowerEvents[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       3,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       3,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    0,   32,    2, 0x06,    1 /* Public */,
       3,    0,   33,    2, 0x06,    2 /* Public */,
       4,    0,   34,    2, 0x06,    3 /* Public */,

 // signals: parameters
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,

       0        // eod
};

// Links both tables and the dispatcher to QObject's meta-object. Slot 0 of the metatype array is
// the class itself, so the signal return types start at 1, as the last column of the signal rows
// says.
Q_CONSTINIT const QMetaObject PowerEvents::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_PowerEvents.offsetsAndSizes,
    qt_meta_data_PowerEvents,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_PowerEvents_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<PowerEvents, std::true_type>,
        // method 'computerWoke'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'displaysSlept'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'displaysWoke'
        QtPrivate::TypeAndForceComplete<void, std::false_type>
    >,
    nullptr
} };

// Works on ids local to this class; qt_metacall removes the inherited ones first.
void PowerEvents::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<PowerEvents *>(_o);
        (void)_t;
        switch (_id) {
        // Calling a signal function emits it, so invoking id 0 ends in activate with index 0.
        case 0: _t->computerWoke(); break;
        case 1: _t->displaysSlept(); break;
        case 2: _t->displaysWoke(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // _a[0] is where the index goes and _a[1] points to the member pointer being sought; with
        // no match the result is left as it was.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (PowerEvents::*)();
            if (_t _q_method = &PowerEvents::computerWoke; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (PowerEvents::*)();
            if (_t _q_method = &PowerEvents::displaysSlept; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (PowerEvents::*)();
            if (_t _q_method = &PowerEvents::displaysWoke; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
    }
    (void)_a;
}

// A dynamic meta-object installed on the instance wins over the static one.
const QMetaObject *PowerEvents::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *PowerEvents::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_PowerEvents.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int PowerEvents::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // QObject takes its own ids first and returns the remainder; a negative value means the call
    // has been handled.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 3)
            qt_static_metacall(this, _c, _id, _a);
        // Ids 0 to 2 turn negative, which marks them as handled, while 4 becomes 1 for a subclass.
        _id -= 3;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // The signals have no parameters, so the answer for an argument type is an invalid
        // QMetaType.
        if (_id < 3)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 3;
    }
    return _id;
}

// SIGNAL 0
void PowerEvents::computerWoke()
{
    // The argument array is null because the signal returns void and carries no parameters.
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}

// SIGNAL 1
void PowerEvents::displaysSlept()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}

// SIGNAL 2
void PowerEvents::displaysWoke()
{
    QMetaObject::activate(this, &staticMetaObject, 2, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE

#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The symbol names the views use, drawn with the Material Design icons font.
class Symbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    static QString fontFamily() { return QStringLiteral("Material Icons"); }
    // symbol name -> code point of the Material glyph
    static const QHash<QString, char16_t> &table();

    // The glyph for a symbol name; empty for a name the table lacks.
    Q_INVOKABLE static QString glyph(const QString &name);
};

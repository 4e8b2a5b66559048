#pragma once

#include "records/DecodeError.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The description of the DecodeError that decoding `json` as T throws, or an empty text when it decodes.
template <typename T> QString decodeFailure(const QByteArray &json)
{
    try {
        T::fromJson(json);
        return {};
    } catch (const DecodeError &error) {
        return error.description();
    }
}

inline QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(FIXTURES_DIR "/records/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

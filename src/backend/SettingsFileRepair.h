#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// QSettings decodes a value saved as "@Variant(...)" with QDataStream, which sets no bound on nesting
// and reserves whatever count a list claims: one damaged value crashes every launch. This finds such
// values the way QSettings' INI reader splits and unescapes the file, before QSettings reads it.
class SettingsFileRepair {
public:
    struct Checked {
        QByteArray text;     // the file without the lines that hold unsafe values
        QStringList dropped; // those lines' keys, as written in the file
    };

    static Checked check(QByteArrayView text);

    enum class Outcome { Clean, Repaired, Failed };

    // Leaves `path` without its unsafe values. The file as it was stays beside it as "<path>.damaged"
    // when `keepOriginal`. Failed: the file holds some and could not be rewritten.
    static Outcome repair(const QString &path, bool keepOriginal = true);
};

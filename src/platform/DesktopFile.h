#pragma once

#include <QByteArray>
#include <QString>

// Desktop entry files (applications, autostart): their value escapes and how they are written.
class DesktopFile {
public:
    // A string value: backslash and control characters escaped, nothing quoted.
    static QString escaped(QString value);

    // The Exec key's program. Reserved characters force double quotes, inside which `"`, `` ` ``, `$`
    // and `\` take a backslash; the string type then doubles every backslash and writes line breaks
    // as `\n` and `\r`, and field codes' `%` is doubled.
    static QString quote(const QString &program);

    enum class Written { Already, Now, Failed };
    // Writes `wanted` to `path` whole (never half-written), creating its folder, unless the file holds
    // it already. `error` gets the reason of a failure.
    static Written write(const QString &path, const QByteArray &wanted, QString *error = nullptr);
};

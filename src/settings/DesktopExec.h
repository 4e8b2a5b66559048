#pragma once

#include <QString>

// The Exec key's quoting in desktop entries (applications and autostart).
class DesktopExec {
public:
    // Reserved characters force double quotes, inside which `"`, `` ` ``, `$` and `\` take a backslash;
    // the string type then doubles every backslash and writes line breaks as `\n` and `\r`, and field
    // codes' `%` is doubled.
    static QString quote(const QString &program);
};

/*
 * Builds the program part of an Exec line in two layers, command quoting first and string escaping
 * second. For example, `/opt/my $app` becomes `"/opt/my \$app"` and then `"/opt/my \\$app"`.
 */
#include "settings/DesktopExec.h"

QString DesktopExec::quote(const QString &program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
    bool needsQuotes = false;
    for (QChar c : program)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString out = program;
    if (needsQuotes) {
        QString quoted;
        for (QChar c : program) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
            quoted += c;
        }
        out = u'"' + quoted + u'"';
    }
    // Must follow the quoting, whose backslashes need doubling, and precede the line breaks, whose
    // backslashes do not.
    out.replace(u'\\', QStringLiteral("\\\\"));
    // A line break would end the key: the string type's own escapes carry it.
    out.replace(u'\n', QStringLiteral("\\n"));
    out.replace(u'\r', QStringLiteral("\\r"));
    out.replace(u'%', QStringLiteral("%%"));
    return out;
}

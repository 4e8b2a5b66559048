/*
 * Escapes values for desktop entry files and writes such files to disk. The escapes work in layers
 * whose order matters, and write() compares before it replaces, so an unchanged file is left
 * untouched.
 */
#include "platform/DesktopFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString DesktopFile::escaped(QString value)
{
    // Backslashes go first; done later, this would double the ones that the next replacements add,
    // turning a tab's \t into \\t.
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u'\t', QStringLiteral("\\t"));
    value.replace(u'\r', QStringLiteral("\\r"));
    return value;
}

QString DesktopFile::quote(const QString &program)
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
    // The second layer works on the quoted form: /my app/$x becomes "/my app/\$x" above and "/my
    // app/\\$x" here. It must come before the line breaks, whose own backslash stays single.
    out.replace(u'\\', QStringLiteral("\\\\"));
    // A line break would end the key: the string type's own escapes carry it.
    out.replace(u'\n', QStringLiteral("\\n"));
    out.replace(u'\r', QStringLiteral("\\r"));
    out.replace(u'%', QStringLiteral("%%"));
    return out;
}

DesktopFile::Written DesktopFile::write(const QString &path, const QByteArray &wanted, QString *error)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == wanted) return Written::Already;
    current.close();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("cannot create %1").arg(folder);
        return Written::Failed;
    }
    QSaveFile file(path);
    // QSaveFile fills a temporary file and puts it in place at commit(). A short write counts as a
    // failure, and the old file then stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return Written::Failed;
    }
    return Written::Now;
}

#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Exec quoting of the desktop entry format: reserved characters force double quotes, inside which
// `"`, `` ` ``, `$` and `\` take a backslash; the string type then doubles every backslash.
QString quoteExec(const QString &program)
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
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'%', QStringLiteral("%%"));
    return out;
}

} // namespace

DesktopEntry::DesktopEntry(QString applicationsFolder, QString executable)
    : m_folder(std::move(applicationsFolder)), m_executable(std::move(executable))
{}

QString DesktopEntry::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QString DesktopEntry::path() const
{
    return QDir(m_folder).filePath(fileName);
}

QString DesktopEntry::text() const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Marlowfin\n"
                          "GenericName=Ad dashboard\n"
                          "Comment=Your advertising dashboard in the system tray\n"
                          "Icon=marlowfin-menubar\n"
                          "Exec=%1 %u\n"
                          "Terminal=false\n"
                          "Categories=Office;Finance;\n"
                          "MimeType=x-scheme-handler/%2;\n"
                          "StartupNotify=false\n")
        .arg(quoteExec(m_executable), scheme);
}

bool DesktopEntry::ensure(QString *error) const
{
    const QByteArray wanted = text().toUtf8();
    QFile current(path());
    if (current.open(QIODevice::ReadOnly) && current.readAll() == wanted) return false;
    current.close();

    if (!QDir().mkpath(m_folder)) {
        if (error) *error = QStringLiteral("Cannot create %1").arg(m_folder);
        return false;
    }
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

void DesktopEntry::registerHandler() const
{
    QProcess::startDetached(QStringLiteral("xdg-mime"), {QStringLiteral("default"), fileName,
                                                         QStringLiteral("x-scheme-handler/") + scheme});
    QProcess::startDetached(QStringLiteral("update-desktop-database"), {m_folder});
}

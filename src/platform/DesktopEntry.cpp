#include "platform/DesktopEntry.h"

#include "settings/DesktopExec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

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
                          "Keywords=advertising;attribution;marketing;ads;dashboard;\n"
                          "MimeType=x-scheme-handler/%2;\n"
                          "StartupNotify=false\n"
                          "Actions=settings;\n"
                          "\n"
                          "[Desktop Action settings]\n"
                          "Name=Settings\n"
                          "Exec=%1 --settings\n")
        .arg(DesktopExec::quote(m_executable), scheme);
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

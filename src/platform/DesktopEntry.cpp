/*
 * Installs the user's desktop entry and its icon, then asks the desktop to use that entry for the
 * app's URL scheme. ensure() builds the text and leaves the writing to DesktopFile, which skips
 * files that already match. registerHandler() refers to the entry by its file name, so the file
 * has to be in place first.
 */
#include "platform/DesktopEntry.h"

#include "platform/DesktopFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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

QString DesktopEntry::iconPath() const
{
    // The icon folder is a sibling of the applications folder: /data/applications gives
    // /data/icons/hicolor/scalable/apps/ plus the icon's file name. cleanPath resolves the ".." in
    // the text alone.
    return QDir::cleanPath(m_folder + QStringLiteral("/../icons/hicolor/scalable/apps/") + iconName +
                           QStringLiteral(".svg"));
}

QString DesktopEntry::text() const
{
    // The three values go in with one arg() call, so a percent sign in the quoted executable is
    // not taken for a placeholder. The %u is no placeholder to arg() and stays for the launcher to
    // fill with the URL.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Marlowfin\n"
                          "GenericName=Ad dashboard\n"
                          "Comment=Your advertising dashboard in the system tray\n"
                          "Icon=%3\n"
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
        .arg(DesktopFile::quote(m_executable), scheme, iconName);
}

bool DesktopEntry::ensure(QString *error) const
{
    QFile icon(QStringLiteral(":/marlowfin/marlowfin-menubar.svg"));
    // The icon is secondary: whether or not it can be read or written, the entry is still
    // attempted, and the result follows the entry alone.
    if (icon.open(QIODevice::ReadOnly)) DesktopFile::write(iconPath(), icon.readAll(), error);
    return DesktopFile::write(path(), text().toUtf8(), error) == DesktopFile::Written::Now;
}

void DesktopEntry::registerHandler() const
{
    QProcess::startDetached(QStringLiteral("xdg-mime"), {QStringLiteral("default"), fileName,
                                                         QStringLiteral("x-scheme-handler/") + scheme});
    QProcess::startDetached(QStringLiteral("update-desktop-database"), {m_folder});
}

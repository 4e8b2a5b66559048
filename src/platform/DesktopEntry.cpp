#include "platform/DesktopEntry.h"

#include "settings/DesktopExec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QString DesktopEntry::iconPath() const
{
    return QDir::cleanPath(m_folder + QStringLiteral("/../icons/hicolor/scalable/apps/") + iconName +
                           QStringLiteral(".svg"));
}

QString DesktopEntry::text() const
{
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
        .arg(DesktopExec::quote(m_executable), scheme, iconName);
}

namespace {

enum class Written { Already, Now, Failed };

// Writes `wanted` to `path` unless the file holds it already.
Written writeIfDifferent(const QString &path, const QByteArray &wanted, QString *error)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == wanted) return Written::Already;
    current.close();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("Cannot create %1").arg(folder);
        return Written::Failed;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return Written::Failed;
    }
    return Written::Now;
}

} // namespace

bool DesktopEntry::ensure(QString *error) const
{
    QFile icon(QStringLiteral(":/marlowfin/marlowfin-menubar.svg"));
    if (icon.open(QIODevice::ReadOnly)) writeIfDifferent(iconPath(), icon.readAll(), error);
    return writeIfDifferent(path(), text().toUtf8(), error) == Written::Now;
}

void DesktopEntry::registerHandler() const
{
    QProcess::startDetached(QStringLiteral("xdg-mime"), {QStringLiteral("default"), fileName,
                                                         QStringLiteral("x-scheme-handler/") + scheme});
    QProcess::startDetached(QStringLiteral("update-desktop-database"), {m_folder});
}

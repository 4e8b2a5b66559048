#include "backend/PrivateFiles.h"

#include "backend/SettingsFileRepair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder = kPrivateFile | QFileDevice::ExeOwner;

// Creates the missing folders down to `path`, each private from the start.
bool makeFolders(const QString &path)
{
    if (QFileInfo(path).isDir()) return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent == path || !makeFolders(parent)) return false;
    return QDir().mkdir(path, kPrivateFolder) || QFileInfo(path).isDir();
}

} // namespace

QSettings *PrivateFiles::settings(const QString &organization, const QString &application)
{
    auto *settings = new QSettings(organization, application);
    // QSettings has only cut its files into sections so far; values are decoded when first read. Its
    // user files are the application's and, as a fallback, the organisation's beside its folder.
    const QString file = settings->fileName();
    const auto app = SettingsFileRepair::repair(file);
    const auto org = SettingsFileRepair::repair(QFileInfo(file).path() + QStringLiteral(".conf"));
    // A repaired file is shorter, so QSettings reads it again.
    if (app == SettingsFileRepair::Outcome::Repaired || org == SettingsFileRepair::Outcome::Repaired)
        settings->sync();
    // Before the first write: QSettings replaces the file with a new one that keeps its permissions.
    if (!makePrivate(settings->fileName()))
        qWarning("Cannot make the settings file %s private", qPrintable(settings->fileName()));
    return settings;
}

bool PrivateFiles::makePrivate(const QString &path)
{
    const QFileInfo info(path);
    if (!makeFolders(info.absolutePath())) return false;
    if (!info.exists()) {
        QFile file(path);
        // Another process may create it in between; it is then only tightened below.
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile);
    }
    return QFile::setPermissions(path, kPrivateFile);
}

/*
 * Finds the file that stands for this program, choosing between the running executable and the
 * AppImage around it. The environment is read in current() and judged in path(), which can
 * therefore be given other values.
 */
#include "settings/InstalledProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links are resolved on both sides first, and a missing path gives false. The added slash keeps
// `/tmp/app2/x` from counting as inside `/tmp/app`.
bool inside(const QString &file, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = QFileInfo(file).canonicalFilePath();
    return !canonicalFolder.isEmpty() && !canonicalFile.isEmpty() && canonicalFolder != QLatin1String("/") &&
           canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

// Not a link, a folder or a device, and nobody else's.
bool ownRegularFile(const QString &path)
{
    // lstat() looks at the link itself, where stat() would follow it and report on its target.
    struct stat info {};
    return QDir::isAbsolutePath(path) && ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISREG(info.st_mode) && info.st_uid == ::getuid();
}

} // namespace

InstalledProgram::Environment InstalledProgram::current()
{
    return {QCoreApplication::applicationFilePath(), qEnvironmentVariable("APPDIR"),
            qEnvironmentVariable("APPIMAGE")};
}

QString InstalledProgram::path(const Environment &environment)
{
    if (!environment.appDir.isEmpty() && !environment.appImage.isEmpty() &&
        inside(environment.executable, environment.appDir) && ownRegularFile(environment.appImage))
        return QDir::cleanPath(environment.appImage);
    return environment.executable;
}

QString InstalledProgram::path()
{
    return path(current());
}

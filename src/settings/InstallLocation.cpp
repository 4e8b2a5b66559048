/*
 * Decides whether the program belongs to a system-wide install by comparing its real path with the
 * desktop's data folders. For example, `/usr/bin/marlowfin-menubar` leads to `/usr/share`, which
 * must be listed and hold the desktop entry.
 */
#include "settings/InstallLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

InstallLocation::InstallLocation(QString program, QStringList systemDataFolders)
    : m_program(std::move(program)), m_systemDataFolders(std::move(systemDataFolders))
{}

InstallLocation InstallLocation::current()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // The user's own data folder is taken out, so an install under it does not count as a system
    // one.
    folders.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return InstallLocation(QCoreApplication::applicationFilePath(), folders);
}

bool InstallLocation::isSystem() const
{
    const QFileInfo program(QFileInfo(m_program).canonicalFilePath());
    if (!program.isFile() || program.fileName() != programName) return false;
    QDir bin = program.absoluteDir();
    if (bin.dirName() != QLatin1String("bin") || !bin.cdUp()) return false;
    const QString share = QFileInfo(bin.filePath(QStringLiteral("share"))).canonicalFilePath();
    // A listed folder that does not exist also has an empty canonical path and would otherwise
    // match a missing `share`.
    if (share.isEmpty()) return false;
    for (const QString &folder : m_systemDataFolders) {
        if (QFileInfo(folder).canonicalFilePath() != share) continue;
        return QFileInfo(QDir(share).filePath(QStringLiteral("applications/") + desktopFileName)).isFile();
    }
    return false;
}

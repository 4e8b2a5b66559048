/*
 * Replaces the program file by a rename and, if asked, hands the restart to a detached shell.
 */
#include "settings/FileSwapInstaller.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <cstdio>

bool FileSwapInstaller::install(const QString &download, const QString &target, QString *error)
{
    if (std::rename(QFile::encodeName(download).constData(), QFile::encodeName(target).constData()) != 0) {
        if (error) *error = QStringLiteral("Couldn't install the update: %1 cannot be replaced").arg(target);
        return false;
    }
    if (!m_relaunch) return true;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // The shell polls until this process id is gone, then becomes the new program through `exec`.
    // Process id and path are passed as arguments, so spaces or quotes in the path are not read as
    // shell code.
    QProcess::startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; exec \"$2\""),
         QStringLiteral("relaunch"), pid, target});
    QCoreApplication::quit();
    return true;
}

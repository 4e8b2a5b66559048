#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QString>

// Every file under `folder` with its bytes, by path relative to it, but those under `skipped` (a relative
// folder such as the runtime folder's sockets).
inline QHash<QString, QByteArray> filesUnder(const QString &folder, const QString &skipped = {})
{
    QHash<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (!skipped.isEmpty() && relative.startsWith(skipped + QLatin1Char('/'))) continue;
        QFile file(path);
        files.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    return files;
}

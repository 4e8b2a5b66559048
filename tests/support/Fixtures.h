#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

// A checked-in fixture, by its path under tests/fixtures. Test programs know that folder relative to
// their own, so their objects do not depend on where the clone is.
inline QString fixturePath(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(FIXTURES_DIR) + u'/' + name);
}

#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

// Paths the build gives a suite (marlowfin_test_paths) are relative to the suite's own folder, so its
// objects do not depend on where the clone is and the compiler cache shares them between clones.
inline QString besideTest(const char *relative)
{
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(relative)));
}

#ifdef FIXTURES_DIR
// A checked-in fixture, by its path under tests/fixtures.
inline QString fixturePath(const QString &name)
{
    return besideTest(FIXTURES_DIR) + u'/' + name;
}
#endif

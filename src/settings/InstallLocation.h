#pragma once

#include <QString>
#include <QStringList>

// Where this program runs from. A system install (the Debian package, or `cmake --install` into a prefix
// the desktop reads) brings its own desktop entry, link handler and icons, and its package manager
// updates it: the app then writes none of those into the user's folders and never replaces itself.
class InstallLocation {
public:
    static inline const QString programName = QStringLiteral("marlowfin-menubar");
    static inline const QString desktopFileName = QStringLiteral("marlowfin-menubar.desktop");

    // `program` is this program's file; `systemDataFolders` the desktop's shared data folders
    // ($XDG_DATA_DIRS), the user's own not among them.
    InstallLocation(QString program, QStringList systemDataFolders);
    static InstallLocation current();

    // The program is `<prefix>/bin/<name>`, `<prefix>/share` is a system data folder, and the
    // program's desktop entry is in it.
    bool isSystem() const;

private:
    QString m_program;
    QStringList m_systemDataFolders;
};

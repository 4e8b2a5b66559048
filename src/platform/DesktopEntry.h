#pragma once

#include <QString>

// The user's desktop entry that makes this program the handler of "marlowfin-menubar" URLs, so the
// browser can hand the sign-in callback back to the app.
class DesktopEntry {
public:
    static inline const QString fileName = QStringLiteral("marlowfin-menubar.desktop");
    static inline const QString scheme = QStringLiteral("marlowfin-menubar");
    // The icon the entry names; launchers find it in the user's icon theme beside the entry.
    static inline const QString iconName = QStringLiteral("marlowfin-menubar");

    DesktopEntry(QString applicationsFolder, QString executable);

    // The user's applications folder ($XDG_DATA_HOME/applications).
    static QString defaultFolder();

    // The entry's text, starting `executable` with the URL as its argument.
    QString text() const;

    // Writes the entry, and the icon it names, when missing or different (an older build, another
    // path). True when the entry was written; false when it was already right or could not be written.
    bool ensure(QString *error = nullptr) const;

    // Tells the desktop that this entry handles the scheme. Runs the freedesktop tools in the
    // background; a desktop without them simply keeps its own choice.
    void registerHandler() const;

    QString path() const;
    // The icon's file under the data folder that holds the applications folder.
    QString iconPath() const;

private:
    QString m_folder;
    QString m_executable;
};

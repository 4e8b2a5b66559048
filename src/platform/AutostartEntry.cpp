/*
 * Keeps the login setting entirely in a desktop file: its presence and two of its keys are the
 * state, and no copy is held in memory. Switching on writes the file and switching off removes it,
 * while registered reads it afresh on each call, so changes made by the desktop show up at once.
 */
#include "platform/AutostartEntry.h"

#include "platform/DesktopFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// The match is exact apart from surrounding blanks. A value of "1" or "True" counts as false, so
// Hidden=1 leaves the entry on, but X-GNOME-Autostart-enabled=1 turns it off.
bool isTrue(const QString &value)
{
    return value.trimmed() == QLatin1String("true");
}

} // namespace

AutostartEntry::AutostartEntry(QString folder, QString executable)
    : m_folder(std::move(folder)), m_executable(std::move(executable))
{}

QString AutostartEntry::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation))
        .filePath(QStringLiteral("autostart"));
}

QString AutostartEntry::path() const
{
    return QDir(m_folder).filePath(fileName);
}

// Both forms of the path go in through a single arg call, so a "%2" inside the path itself is not
// mistaken for a placeholder.
QString AutostartEntry::text() const
{
    // TryExec makes the session skip the entry once the program is gone, such as after the package's
    // removal, which cannot reach into the user's folders.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Marlowfin\n"
                          "Comment=Your advertising dashboard in the system tray\n"
                          "Icon=marlowfin-menubar\n"
                          "TryExec=%1\n"
                          "Exec=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(DesktopFile::escaped(m_executable), DesktopFile::quote(m_executable));
}

bool AutostartEntry::registered() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    bool inMain = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Other groups may use the same key names, so keys count only while the main group is
        // open.
        if (line.startsWith(u'[')) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain) continue;
        // Splits at the first "=", which leaves later ones in the value. Lines without one, such
        // as blanks and most comments, are passed over.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("Hidden") && isTrue(value)) return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && !isTrue(value)) return false;
    }
    // Neither key has to be present: an entry that lacks both is on.
    return true;
}

bool AutostartEntry::setRegistered(bool on, QString *error)
{
    if (!on) {
        QFile file(path());
        // A file that is already absent counts as success, so switching off twice is harmless.
        if (!file.exists() || file.remove()) return true;
        if (error) *error = QStringLiteral("Couldn't turn off launch at login: %1").arg(file.errorString());
        return false;
    }
    // Written whole, so a disabled entry the user left behind is switched back on, not half-edited.
    QString reason;
    // Every result except Failed counts as success. The caller may pass a null error pointer when
    // it doesn't need the reason.
    if (DesktopFile::write(path(), text().toUtf8(), &reason) == DesktopFile::Written::Failed) {
        if (error) *error = QStringLiteral("Couldn't turn on launch at login: %1").arg(reason);
        return false;
    }
    return true;
}

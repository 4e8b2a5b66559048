/*
 * Turns launch at login on and off through a desktop entry in the autostart folder. The file
 * itself is the only state: registered() reads it afresh on every call, and setRegistered()
 * deletes it or replaces it with text(). A desktop tool may edit the same file, so its presence
 * alone does not mean the entry is active.
 */
#include "settings/AutostartEntry.h"

#include "settings/DesktopExec.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

bool isTrue(const QString &value)
{
    return value.trimmed() == QLatin1String("true");
}

// A desktop entry's string value: backslash and control characters escaped, nothing quoted.
QString escaped(QString value)
{
    // Backslashes go first; otherwise those added for line breaks and tabs would be doubled too. A
    // line feed ends up as `\n`, not `\\n`.
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u'\t', QStringLiteral("\\t"));
    value.replace(u'\r', QStringLiteral("\\r"));
    return value;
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

// Both values go through a single arg() call, which does not search inserted text again, so a path
// that contains `%2` stays as it is. TryExec takes a plain escaped path, while Exec needs the
// command-line quoting as well.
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
        .arg(escaped(m_executable), DesktopExec::quote(m_executable));
}

// An entry that cannot be opened counts as off. An opened one is on unless its main group says
// `Hidden=true` or gives the GNOME key a value other than `true`; leaving both keys out means on.
bool AutostartEntry::registered() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    bool inMain = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Other groups, such as desktop actions, may use the same key names, so their lines
            // must not count.
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("Hidden") && isTrue(value)) return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && !isTrue(value)) return false;
    }
    return true;
}

bool AutostartEntry::setRegistered(bool on, QString *error)
{
    if (!on) {
        QFile file(path());
        // Already absent is success, so turning it off twice does no harm.
        if (!file.exists() || file.remove()) return true;
        if (error) *error = QStringLiteral("Couldn't turn off launch at login: %1").arg(file.errorString());
        return false;
    }
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("Couldn't turn on launch at login: cannot create %1").arg(m_folder);
        return false;
    }
    // Written whole, so a disabled entry the user left behind is switched back on, not half-edited.
    const QByteArray wanted = text().toUtf8();
    // QSaveFile writes to a temporary file and puts it in place at commit(). If a step fails, the
    // earlier entry is still there unchanged.
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() || !file.commit()) {
        if (error) *error = QStringLiteral("Couldn't turn on launch at login: %1").arg(file.errorString());
        return false;
    }
    return true;
}

#pragma once

#include "state/LoginItem.h"

#include <QString>

// The login item as an XDG autostart entry: `<folder>/<fileName>` starts the executable at login.
class AutostartEntry : public LoginItem {
public:
    static inline const QString fileName = QStringLiteral("marlowfin-menubar.desktop");

    AutostartEntry(QString folder, QString executable);

    // $XDG_CONFIG_HOME/autostart, ~/.config/autostart by default.
    static QString defaultFolder();

    QString path() const;
    QString text() const;

    // A present entry counts unless the user switched it off in the desktop's settings, which keep the
    // file and mark it Hidden=true or X-GNOME-Autostart-enabled=false.
    bool registered() const override;
    bool setRegistered(bool on, QString *error) override;

private:
    QString m_folder;
    QString m_executable;
};

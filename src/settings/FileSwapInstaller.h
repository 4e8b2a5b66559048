#pragma once

#include "settings/UpdateInstaller.h"

// Renames the download over the program (same folder, so the swap is atomic), then quits and has the
// new program started once this process is gone, so the new one does not meet the old one's socket.
class FileSwapInstaller : public UpdateInstaller {
public:
    // Without `relaunch` the program is only replaced; the running one carries on.
    explicit FileSwapInstaller(bool relaunch = true) : m_relaunch(relaunch) {}
    bool install(const QString &download, const QString &target, QString *error) override;

private:
    bool m_relaunch;
};

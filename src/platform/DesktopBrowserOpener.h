#pragma once

#include "state/BrowserOpener.h"

// Opens pages in the desktop's default browser (through the portal or xdg-open, as Qt decides).
class DesktopBrowserOpener : public BrowserOpener {
public:
    bool open(const QUrl &url) override;
};

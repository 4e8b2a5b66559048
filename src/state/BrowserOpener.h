#pragma once

#include <QUrl>

// Opens pages in the user's default browser (sign-in, the web dashboard).
class BrowserOpener {
public:
    virtual ~BrowserOpener() = default;
    // False when no browser could be started.
    virtual bool open(const QUrl &url) = 0;
};

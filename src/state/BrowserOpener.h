#pragma once

#include <QUrl>
#include <functional>

// Opens pages in the user's default browser (sign-in, the web dashboard).
class BrowserOpener {
public:
    using Failed = std::function<void()>;

    virtual ~BrowserOpener() = default;
    // Hands the page to a browser. `failed` runs, possibly later, when none could open it.
    virtual void open(const QUrl &url, Failed failed = {}) = 0;
};

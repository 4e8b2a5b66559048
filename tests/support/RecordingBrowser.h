#pragma once

#include "state/BrowserOpener.h"

#include <QList>
#include <QUrl>

// A browser that only notes what it was asked to open; with `fails` set, as a desktop without one.
class RecordingBrowser : public BrowserOpener {
public:
    void open(const QUrl &url, Failed failed = {}) override
    {
        opened.append(url);
        if (fails && failed) failed();
    }
    QList<QUrl> opened;
    bool fails = false;
};

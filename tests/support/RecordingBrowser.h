#pragma once

#include "state/BrowserOpener.h"

#include <QList>
#include <QUrl>

// A browser that only notes what it was asked to open.
class RecordingBrowser : public BrowserOpener {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

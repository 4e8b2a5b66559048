#pragma once

#include "state/BrowserOpener.h"

#include <QObject>
#include <QString>

// Opens pages in the desktop's default browser through xdg-open, whose exit status says whether one
// could be started (a detached start would report success for a handler that finds no browser).
class DesktopBrowserOpener : public QObject, public BrowserOpener {
    Q_OBJECT
public:
    explicit DesktopBrowserOpener(QString program = QStringLiteral("xdg-open"), QObject *parent = nullptr);

    void open(const QUrl &url, Failed failed = {}) override;

private:
    QString m_program;
};

#include "platform/DesktopBrowserOpener.h"

#include <QDesktopServices>

bool DesktopBrowserOpener::open(const QUrl &url)
{
    // Only web pages: anything else could start an arbitrary handler.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) return false;
    return QDesktopServices::openUrl(url);
}

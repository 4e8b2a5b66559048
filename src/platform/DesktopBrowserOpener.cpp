#include "platform/DesktopBrowserOpener.h"

#include <QProcess>

DesktopBrowserOpener::DesktopBrowserOpener(QString program, QObject *parent)
    : QObject(parent), m_program(std::move(program))
{}

void DesktopBrowserOpener::open(const QUrl &url, Failed failed)
{
    // Only web pages: anything else could start an arbitrary handler.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
        if (failed) failed();
        return;
    }
    auto *process = new QProcess(this);
    process->setProgram(m_program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    // Some handlers run the browser in the foreground until it quits; its chatter is not ours.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto end = [process, failed](bool opened) {
        if (!opened && failed) failed();
        process->deleteLater();
    };
    connect(process, &QProcess::finished, this, [end](int code, QProcess::ExitStatus status) {
        end(status == QProcess::NormalExit && code == 0);
    });
    connect(process, &QProcess::errorOccurred, this, [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) end(false);
    });
    process->start();
}

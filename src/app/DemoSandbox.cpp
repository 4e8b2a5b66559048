/*
 * Runs the sandbox as a child process and learns from its first output lines how to reach it.
 * start relies on their order: base address, control token, then an optional update key; later
 * output is read and thrown away. controlUrl builds on the base that start stored, and the
 * destructor stops the child.
 */
#include "app/DemoSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <sys/prctl.h>

namespace {
constexpr int kStartTimeoutMs = 15000;
}

DemoSandbox::DemoSandbox(QObject *parent) : QObject(parent)
{
    // The sandbox goes down with the app even when the app is killed.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Errors go to the app's own error output, so only standard output has to be read here.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setReadChannel(QProcess::StandardOutput);
}

DemoSandbox::~DemoSandbox()
{
    stop();
}

QString DemoSandbox::locate()
{
    // A configured path is taken unchecked; if it cannot be run, start reports that.
    const QString configured = qEnvironmentVariable("MARLOWFIN_SANDBOX");
    if (!configured.isEmpty()) return configured;
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
         {here.filePath(QStringLiteral("marlowfin-sandbox")),
          here.filePath(QStringLiteral("../libexec/marlowfin-menubar/marlowfin-sandbox")),
          here.filePath(QStringLiteral("../../sandbox/marlowfin-sandbox"))}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) return info.canonicalFilePath();
    }
    return {};
}

std::optional<QUrl> DemoSandbox::start(const QString &program, QString *error)
{
    if (program.isEmpty()) {
        *error = QStringLiteral("marlowfin-sandbox was not found; build it or set MARLOWFIN_SANDBOX");
        return std::nullopt;
    }
    // Port 0 lets the system pick a free port, which is why the address has to be read back.
    m_process.start(program, {QStringLiteral("--port"), QStringLiteral("0")});
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        *error = QStringLiteral("Cannot start %1: %2").arg(program, m_process.errorString());
        return std::nullopt;
    }
    // It announces its base URL on the first line of its output.
    while (!m_process.canReadLine()) {
        // The limit applies to each wait, not to the whole start: output without a line end begins
        // a new 15 seconds.
        if (!m_process.waitForReadyRead(kStartTimeoutMs)) {
            *error = QStringLiteral("The sandbox did not announce its address");
            stop();
            return std::nullopt;
        }
    }
    const QUrl base(QString::fromUtf8(m_process.readLine()).trimmed(), QUrl::StrictMode);
    if (!base.isValid() || base.scheme() != QLatin1String("http")) {
        *error = QStringLiteral("The sandbox announced an unusable address");
        stop();
        return std::nullopt;
    }
    // The control token follows on the next line.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(kStartTimeoutMs)) {
            *error = QStringLiteral("The sandbox did not announce its control token");
            stop();
            return std::nullopt;
        }
    }
    m_controlToken = QString::fromUtf8(m_process.readLine()).trimmed();
    m_base = base;
    // Then the key of its test update.
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(kStartTimeoutMs)) break;
    // A missing key is no failure: without the prefix m_updateKey stays as it was. The prefix with
    // its space is 11 characters, hence mid(11).
    const QByteArray keyLine = m_process.readLine().trimmed();
    if (keyLine.startsWith("update-key ")) m_updateKey = QByteArray::fromBase64(keyLine.mid(11));
    // Nothing else it prints is needed; keep the pipe from filling up.
    connect(&m_process, &QProcess::readyReadStandardOutput, this,
            [this] { m_process.readAllStandardOutput(); });
    return base;
}

QUrl DemoSandbox::controlUrl(const QString &action) const
{
    // Resolved as a relative link: with a base path of "/", "ingest" gives "/_control/ingest".
    return m_base.resolved(QUrl(QStringLiteral("_control/") + action));
}

void DemoSandbox::stop()
{
    if (m_process.state() == QProcess::NotRunning) return;
    // Asks first and forces only after three seconds; the last wait lets QProcess collect the
    // killed child.
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) m_process.kill();
    m_process.waitForFinished(1000);
}

#pragma once

#include <QObject>
#include <QProcess>
#include <QUrl>
#include <optional>

// The local sandbox service that `--demo` runs as a child process, on a free loopback port.
class DemoSandbox : public QObject {
    Q_OBJECT
public:
    explicit DemoSandbox(QObject *parent = nullptr);
    ~DemoSandbox() override;

    // The sandbox program: $MARLOWFIN_SANDBOX, else beside this program, else where an install puts it
    // (<prefix>/libexec/marlowfin-menubar), else in the build tree.
    static QString locate();

    // Starts it and waits for the base URL it announces. On failure `error` says why.
    std::optional<QUrl> start(const QString &program, QString *error);
    void stop();
    // The public key the sandbox signs its test update with, once started.
    QByteArray updateKey() const { return m_updateKey; }

    // The token of the sandbox's control API (minting alerts, moving its clock), once started.
    QString controlToken() const { return m_controlToken; }
    // A call of its control API (such as "ingest", the analytics batches it received); the token goes in
    // the x-control-token header.
    QUrl controlUrl(const QString &action) const;

private:
    QProcess m_process;
    QUrl m_base;
    QString m_controlToken;
    QByteArray m_updateKey;
};

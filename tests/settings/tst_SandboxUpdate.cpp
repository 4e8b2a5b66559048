/*
 * Runs a real Updater over HTTP against the feed of a sandbox process shared by the whole test
 * class. Each row writes an old program into a temporary folder, checks once and reads the same
 * path again: with the sandbox's key the file has to be replaced, with a fresh signer's key it has
 * to keep its old bytes.
 */
#include "SandboxProcess.h"
#include "TestSigner.h"
#include "settings/UpdateInstaller.h"
#include "settings/Updater.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct SwapInstaller : UpdateInstaller {
    bool install(const QString &download, const QString &target, QString *) override
    {
        // QFile::rename() does not overwrite, so the target goes first; if it cannot be removed,
        // the download stays where it is.
        return QFile::remove(target) && QFile::rename(download, target);
    }
};

} // namespace

// The updater against the sandbox's feed, as the demo runs it: its signed test update goes in, and the
// same feed checked against any other key is refused.
class tst_SandboxUpdate : public QObject {
    Q_OBJECT

    SandboxProcess m_sandbox;

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the rows below, so a sandbox that did not
        // start is reported once with its own error.
        QVERIFY2(m_sandbox.isRunning(), qPrintable(m_sandbox.errorString()));
        QCOMPARE(m_sandbox.updateKey().size(), 32);
    }

    void feedUpdate_data()
    {
        QTest::addColumn<bool>("sandboxKey");
        QTest::newRow("the sandbox's key") << true;
        QTest::newRow("another key") << false;
    }

    void feedUpdate()
    {
        QFETCH(bool, sandboxKey);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("marlowfin-menubar"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old program");
        file.close();

        // The updater gets bare pointers to network and installer, so both are declared before it
        // and outlive it.
        QNetworkAccessManager network;
        SwapInstaller installer;
        Updater::Services services;
        services.config = {m_sandbox.url(QStringLiteral("updates/appcast.xml")),
                           sandboxKey ? m_sandbox.updateKey() : TestSigner().publicKey()};
        services.target = target;
        services.network = &network;
        services.installer = &installer;
        Updater updater(services);
        QSignalSpy checked(&updater, &Updater::checked);
        updater.checkForUpdates();
        QVERIFY(checked.wait(10000));

        // Opening by name again reads whatever file now has the target's path, which after a swap
        // is the downloaded one.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray installed = file.readAll();
        if (sandboxKey) {
            QVERIFY2(installed.startsWith("#!/bin/sh"), installed.constData());
            QVERIFY2(updater.note().contains(QStringLiteral("9.9 is installed")), qPrintable(updater.note()));
        } else {
            QCOMPARE(installed, QByteArray("old program"));
            QVERIFY2(updater.note().contains(QStringLiteral("signature")), qPrintable(updater.note()));
        }
    }
};

QTEST_MAIN(tst_SandboxUpdate)
#include "tst_SandboxUpdate.moc"

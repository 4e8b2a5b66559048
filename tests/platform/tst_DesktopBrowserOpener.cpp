#include "platform/DesktopBrowserOpener.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The opener against stand-ins for xdg-open: its exit status, not its start, says whether a browser
// took the page.
class tst_DesktopBrowserOpener : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A handler that notes its arguments and exits with `status`.
    QString handler(int status)
    {
        const QString path = m_dir.filePath(QStringLiteral("open-%1").arg(status));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\nexit %2\n")
                       .arg(m_dir.filePath(QStringLiteral("asked")))
                       .arg(status)
                       .toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString asked() const
    {
        QFile file(m_dir.filePath(QStringLiteral("asked")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void init() { QFile::remove(m_dir.filePath(QStringLiteral("asked"))); }

    void reportsWhetherABrowserTookThePage_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QUrl>("page");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("handed");

        const QUrl page(QStringLiteral("https://app.example/native-auth?state=a%20b&challenge=x"));
        const QString handed = page.toString(QUrl::FullyEncoded) + u'\n';
        QTest::newRow("opened") << handler(0) << page << false << handed;
        // xdg-open's status when it finds no browser.
        QTest::newRow("no browser") << handler(3) << page << true << handed;
        QTest::newRow("no xdg-open") << m_dir.filePath(QStringLiteral("missing")) << page << true
                                     << QString();
        // Anything but a web page could start an arbitrary handler: never handed over.
        QTest::newRow("not a web page")
            << handler(0) << QUrl(QStringLiteral("file:///etc/passwd")) << true << QString();
    }

    void reportsWhetherABrowserTookThePage()
    {
        QFETCH(QString, program);
        QFETCH(QUrl, page);
        QFETCH(bool, fails);
        QFETCH(QString, handed);

        DesktopBrowserOpener opener(program);
        bool failed = false;
        bool ended = false;
        opener.open(page, [&] { failed = true; });
        // The handler is done once no process of the opener is left.
        QTRY_VERIFY_WITH_TIMEOUT((ended = opener.findChildren<QObject *>().isEmpty()), 10000);
        QVERIFY(ended);
        QCOMPARE(failed, fails);
        QCOMPARE(asked(), handed);
    }
};

QTEST_GUILESS_MAIN(tst_DesktopBrowserOpener)
#include "tst_DesktopBrowserOpener.moc"

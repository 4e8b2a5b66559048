#include "app/SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_SingleInstance : public QObject {
    Q_OBJECT

private:
    QString socketIn(const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("app.socket")); }

private slots:
    void secondLaunchHandsOverItsUrlsInOrder()
    {
        QTemporaryDir dir;
        SingleInstance first(socketIn(dir));
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);

        const QList<QUrl> sent = {QUrl(QStringLiteral("marlowfin-menubar://auth?code=a&state=s%20t")),
                                  QUrl(QStringLiteral("marlowfin-menubar://auth?code=b"))};
        SingleInstance second(socketIn(dir));
        QCOMPARE(second.claim(sent), SingleInstance::Role::Secondary);
        QVERIFY(urls.wait());
        QCOMPARE(urls.first().first().value<QList<QUrl>>(), sent);
    }

    void secondLaunchWithoutUrlsAsksForThePopup()
    {
        QTemporaryDir dir;
        SingleInstance first(socketIn(dir));
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy show(&first, &SingleInstance::showRequested);
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);

        SingleInstance second(socketIn(dir));
        QCOMPARE(second.claim({}), SingleInstance::Role::Secondary);
        QVERIFY(show.wait());
        QCOMPARE(urls.count(), 0);
    }

    // The desktop entry's Settings action starts a second launch with --settings.
    void secondLaunchAsksForTheSettingsWindow()
    {
        QTemporaryDir dir;
        SingleInstance first(socketIn(dir));
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy settings(&first, &SingleInstance::settingsRequested);
        QSignalSpy show(&first, &SingleInstance::showRequested);
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);

        SingleInstance second(socketIn(dir));
        QCOMPARE(second.claim({}, SingleInstance::Request::Settings), SingleInstance::Role::Secondary);
        QVERIFY(settings.wait());
        QCOMPARE(show.count(), 0);
        QCOMPARE(urls.count(), 0);
    }

    void leftoverSocketOfACrashedRunIsTakenOver()
    {
        QTemporaryDir dir;
        QFile leftover(socketIn(dir));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();

        SingleInstance instance(socketIn(dir));
        QCOMPARE(instance.claim({}), SingleInstance::Role::Primary);
    }

    void refusesAFolderOthersCanEnter_data()
    {
        QTest::addColumn<QFileDevice::Permissions>("permissions");
        QTest::addColumn<SingleInstance::Role>("role");
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        QTest::newRow("private") << QFileDevice::Permissions(owner) << SingleInstance::Role::Primary;
        QTest::newRow("group can enter")
            << (owner | QFileDevice::ExeGroup | QFileDevice::ReadGroup) << SingleInstance::Role::Failed;
        QTest::newRow("anyone can enter") << (owner | QFileDevice::ExeOther) << SingleInstance::Role::Failed;
    }

    void refusesAFolderOthersCanEnter()
    {
        QFETCH(QFileDevice::Permissions, permissions);
        QFETCH(SingleInstance::Role, role);
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), permissions));
        SingleInstance instance(socketIn(dir));
        QCOMPARE(instance.claim({}), role);
        QCOMPARE(QFile::exists(socketIn(dir)), role == SingleInstance::Role::Primary);
    }

    void noRuntimeFolderMeansNoSocket()
    {
        SingleInstance instance({});
        QCOMPARE(instance.claim({}), SingleInstance::Role::Failed);
    }

    void malformedMessagesAreDroppedAndLaterOnesStillArrive_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("not JSON") << QByteArray("hello\n");
        QTest::newRow("an object") << QByteArray("{\"url\":\"x\"}\n");
        QTest::newRow("an unknown command") << QByteArray("{\"command\":\"billing\"}\n");
        QTest::newRow("not URLs") << QByteArray("[\"::not a url\", 3]\n");
    }

    void malformedMessagesAreDroppedAndLaterOnesStillArrive()
    {
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        SingleInstance first(socketIn(dir));
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);
        QSignalSpy show(&first, &SingleInstance::showRequested);
        QSignalSpy settings(&first, &SingleInstance::settingsRequested);

        QLocalSocket raw;
        raw.connectToServer(socketIn(dir));
        QVERIFY(raw.waitForConnected());
        raw.write(message);
        QVERIFY(raw.waitForBytesWritten());
        QTRY_COMPARE(raw.state(), QLocalSocket::UnconnectedState);

        const QList<QUrl> sent = {QUrl(QStringLiteral("marlowfin-menubar://auth?code=c"))};
        SingleInstance second(socketIn(dir));
        QCOMPARE(second.claim(sent), SingleInstance::Role::Secondary);
        QVERIFY(urls.wait());
        QCOMPARE(urls.count(), 1);
        QCOMPARE(urls.first().first().value<QList<QUrl>>(), sent);
        QCOMPARE(show.count(), 0);
        QCOMPARE(settings.count(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"

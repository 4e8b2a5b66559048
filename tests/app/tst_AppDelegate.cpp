/*
 * Drives AppDelegate with callbacks that only append to a local list, so each test checks call
 * order by comparing that list with the expected one.
 */
#include "app/AppDelegate.h"

#include <QTest>

class tst_AppDelegate : public QObject {
    Q_OBJECT

private slots:
    void launchStepsRunInOrder()
    {
        QStringList ran;
        // The inner lambda copies name because it runs after step has returned; ran is shared by
        // reference, so all five steps write to one list.
        const auto step = [&ran](const QString &name) { return [&ran, name] { ran.append(name); }; };
        AppDelegate delegate({.updater = step("updater"),
                              .store = step("store"),
                              .telemetry = step("telemetry"),
                              .menuBar = step("menuBar"),
                              .notifications = step("notifications")},
                             [](QUrl) -> QCoro::Task<void> { co_return; });
        delegate.applicationDidFinishLaunching();
        QCOMPARE(ran, QStringList({"updater", "store", "telemetry", "menuBar", "notifications"}));
    }

    void eachUrlIsItsOwnTaskInTheGivenOrder()
    {
        QList<QUrl> handled;
        AppDelegate delegate({}, [&handled](QUrl url) -> QCoro::Task<void> {
            handled.append(url);
            co_return;
        });
        // The first and third links are equal and the second has another scheme, so merging
        // duplicates, filtering or reordering would each fail the comparison.
        const QList<QUrl> urls = {QUrl(QStringLiteral("marlowfin-menubar://auth?code=1")),
                                  QUrl(QStringLiteral("https://example.com/not-a-callback")),
                                  QUrl(QStringLiteral("marlowfin-menubar://auth?code=1"))};
        delegate.openURLs(urls);
        QVERIFY(handled.isEmpty()); // nothing runs inside the open request itself
        // QTRY_COMPARE spins the event loop while it waits, which lets the deferred tasks run.
        QTRY_COMPARE(handled, urls);
    }
};

QTEST_GUILESS_MAIN(tst_AppDelegate)
#include "tst_AppDelegate.moc"

#include "backend/SignalWait.h"

#include <QCoroTask>
#include <QTest>

using namespace std::chrono_literals;

class Emitter : public QObject {
    Q_OBJECT
signals:
    void ping();
};

namespace {

// Waits for `waits` pings in a row, noting each outcome.
QCoro::Task<void> waitFor(Emitter *emitter, int waits, std::chrono::milliseconds timeout,
                          QList<bool> *outcomes)
{
    for (int i = 0; i < waits; ++i) {
        SignalWait ping(emitter, &Emitter::ping, timeout);
        const bool emitted = co_await ping;
        outcomes->append(emitted);
    }
}

// Delivers whatever is already due: posted calls and expired timers.
void drainEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace

class tst_SignalWait : public QObject {
    Q_OBJECT

private slots:
    // Two emissions before the waiter runs resume it once; the second does not count for the next wait.
    void twoEmissionsResumeOnce()
    {
        Emitter emitter;
        QList<bool> outcomes;
        waitFor(&emitter, 2, -1ms, &outcomes);
        emit emitter.ping();
        emit emitter.ping();
        QTRY_COMPARE(outcomes.size(), 1);
        drainEvents();
        QCOMPARE(outcomes, QList<bool>{true});
        emit emitter.ping();
        QTRY_COMPARE(outcomes, (QList<bool>{true, true}));
    }

    // An emission and the timeout due in the same pass: the waiter runs once.
    void emissionRacingTheTimeout()
    {
        Emitter emitter;
        QList<bool> outcomes;
        waitFor(&emitter, 1, 0ms, &outcomes);
        emit emitter.ping();
        QTRY_COMPARE(outcomes.size(), 1);
        drainEvents();
        QCOMPARE(outcomes.size(), 1);
    }

    void endings_data()
    {
        QTest::addColumn<bool>("signalled");
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<bool>("expected");
        QTest::newRow("emitted") << true << false << true;
        QTest::newRow("timed out") << false << false << false;
        QTest::newRow("sender gone") << false << true << false;
    }

    void endings()
    {
        QFETCH(bool, signalled);
        QFETCH(bool, destroy);
        QFETCH(bool, expected);
        auto *emitter = new Emitter;
        QList<bool> outcomes;
        waitFor(emitter, 1, destroy ? -1ms : 50ms, &outcomes);
        if (signalled) emit emitter->ping();
        if (destroy) delete emitter;
        QTRY_COMPARE(outcomes, QList<bool>{expected});
        if (!destroy) delete emitter;
    }
};

QTEST_GUILESS_MAIN(tst_SignalWait)
#include "tst_SignalWait.moc"

#include "platform/PointerPressWatch.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

// Real presses through the X server, as another client's window would get them.
bool click(const QList<int> &buttons)
{
    QStringList arguments{QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")};
    for (const int button : buttons)
        arguments << QStringLiteral("click") << QString::number(button);
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace

class tst_PointerPressWatch : public QObject {
    Q_OBJECT

private slots:
    // Each press counts once; scrolling is no click. A left click after the buttons under test tells
    // that all of them were read.
    void tellsOfPresses_data()
    {
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<int>("presses");
        QTest::newRow("left") << QList<int>{1} << 1;
        QTest::newRow("right and middle") << QList<int>{3, 2} << 2;
        QTest::newRow("scroll wheels") << QList<int>{4, 5, 6, 7} << 0;
    }

    void tellsOfPresses()
    {
        QFETCH(QList<int>, buttons);
        QFETCH(int, presses);
        PointerPressWatch watch;
        QVERIFY(watch.start());
        QSignalSpy pressed(&watch, &PointerPressWatch::pressed);
        QVERIFY(click(buttons + QList<int>{1}));
        QTRY_COMPARE(pressed.count(), presses + 1);
        QVERIFY(click({1}));
        QTRY_COMPARE(pressed.count(), presses + 2);
    }

    void stoppedTellsNothing()
    {
        PointerPressWatch watch;
        QVERIFY(watch.start());
        watch.stop();
        QSignalSpy pressed(&watch, &PointerPressWatch::pressed);
        QVERIFY(click({1}));
        QVERIFY(watch.start());
        QVERIFY(click({1}));
        QTRY_COMPARE(pressed.count(), 1);
        QVERIFY(click({1}));
        QTRY_COMPARE(pressed.count(), 2);
    }
};

QTEST_MAIN(tst_PointerPressWatch)
#include "tst_PointerPressWatch.moc"

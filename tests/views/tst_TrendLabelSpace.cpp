/*
 * Checks a store of label boxes: take accepts a box and holds its room if it covers no box
 * accepted before, so the order of calls decides which labels get in, and clear forgets them all.
 */
#include "views/TrendLabelSpace.h"

#include <QTest>

class tst_TrendLabelSpace : public QObject {
    Q_OBJECT

private slots:
    void take_data()
    {
        QTest::addColumn<QList<QRectF>>("boxes");
        QTest::addColumn<QList<bool>>("taken");

        QTest::newRow("apart") << QList<QRectF>{{0, 0, 20, 10}, {30, 0, 20, 10}} << QList<bool>{true, true};
        QTest::newRow("edges touch") << QList<QRectF>{{0, 0, 20, 10}, {20, 0, 20, 10}, {0, 10, 20, 10}}
                                     << QList<bool>{true, true, true};
        // One unit of overlap each way, x from 19 to 20 and y from 9 to 10, is enough to refuse.
        QTest::newRow("overlap") << QList<QRectF>{{0, 0, 20, 10}, {19, 9, 20, 10}}
                                 << QList<bool>{true, false};
        QTest::newRow("inside") << QList<QRectF>{{0, 0, 40, 20}, {10, 5, 5, 5}} << QList<bool>{true, false};
        // A label left out does not hold room: the third only covers the second.
        QTest::newRow("left out holds nothing")
            << QList<QRectF>{{0, 0, 20, 10}, {15, 0, 20, 10}, {25, 0, 20, 10}}
            << QList<bool>{true, false, true};
    }

    void take()
    {
        QFETCH(QList<QRectF>, boxes);
        QFETCH(QList<bool>, taken);
        TrendLabelSpace space;
        QList<bool> got;
        for (const QRectF &box : boxes)
            got.append(space.take(box));
        QCOMPARE(got, taken);

        space.clear();
        // Two of the rows end with a refused box, so accepting it now shows that the earlier boxes
        // are gone.
        QVERIFY(space.take(boxes.constLast()));
    }
};

QTEST_APPLESS_MAIN(tst_TrendLabelSpace)
#include "tst_TrendLabelSpace.moc"

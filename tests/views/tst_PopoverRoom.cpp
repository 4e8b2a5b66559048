#include "views/PopoverRoom.h"

#include <QSignalSpy>
#include <QTest>

class tst_PopoverRoom : public QObject {
    Q_OBJECT

private slots:
    // The lowest edge of the open popovers; a popover that closes or goes away gives its room back.
    void lowestOpenPopoverCounts()
    {
        PopoverRoom room;
        QSignalSpy changed(&room, &PopoverRoom::bottomChanged);
        QObject menu, list;
        auto *form = new QObject;
        QCOMPARE(room.bottom(), 0.0);
        room.claim(&menu, 300);
        room.claim(&list, 520);
        QCOMPARE(room.bottom(), 520.0);
        room.claim(&list, 480); // the list got shorter
        QCOMPARE(room.bottom(), 480.0);
        room.claim(form, 610);
        QCOMPARE(room.bottom(), 610.0);
        delete form;
        QCOMPARE(room.bottom(), 480.0);
        room.release(&list);
        QCOMPARE(room.bottom(), 300.0);
        room.release(&list); // twice changes nothing
        room.release(&menu);
        QCOMPARE(room.bottom(), 0.0);
        QCOMPARE(changed.size(), 7);
    }
};

QTEST_GUILESS_MAIN(tst_PopoverRoom)
#include "tst_PopoverRoom.moc"

/*
 * Checks the wording UpdateStatus gives for the age of an update: ago() runs once per row of
 * ago_data() with offsets from a fixed UTC date, and toolTip() checks the clock time in two
 * locales.
 */
#include "views/UpdateStatus.h"

#include <QTest>
#include <QTimeZone>

class tst_UpdateStatus : public QObject {
    Q_OBJECT

private slots:
    void ago_data()
    {
        // QTest insists that a streamed value has exactly the column's type, hence the LL suffixes
        // below.
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<QString>("text");
        QTest::newRow("in the future") << -5000LL << "Updated just now";
        QTest::newRow("59.9 s truncates") << 59900LL << "Updated just now";
        QTest::newRow("one minute") << 60000LL << "Updated 1m ago";
        QTest::newRow("ten minutes") << 600000LL << "Updated 10m ago";
        // 3599000 ms is 59 min 59 s; units round down, so this stays at 59m.
        QTest::newRow("last minute of the hour") << 3599000LL << "Updated 59m ago";
        QTest::newRow("exactly an hour") << 3600000LL << "Updated 1h ago";
        QTest::newRow("just under a day") << 86399000LL << "Updated 23h ago";
        QTest::newRow("a day") << 86400000LL << "Updated 1d ago";
        QTest::newRow("three days") << 3 * 86400000LL + 5000 << "Updated 3d ago";
    }
    void ago()
    {
        QFETCH(qint64, msecs);
        QFETCH(QString, text);
        const QDateTime date(QDate(2024, 3, 5), QTime(10, 0), QTimeZone::utc());
        QCOMPARE(UpdateStatus::ago(date, date.addMSecs(msecs)), text);
        QCOMPARE(UpdateStatus::text(false, date, date.addMSecs(msecs)), text);
        // The flag wins over the age, whatever the offset.
        QCOMPARE(UpdateStatus::text(true, date, date.addMSecs(msecs)), QStringLiteral("Updating…"));
    }

    void toolTip()
    {
        // Built as 14:07 local time but passed in UTC, so the texts match in any zone only if
        // toolTip() converts back.
        const QDateTime date = QDateTime(QDate(2024, 3, 5), QTime(14, 7)).toUTC();
        QCOMPARE(UpdateStatus::toolTip(date, QLocale(QStringLiteral("en_US"))),
                 QStringLiteral("Last updated 2:07 PM"));
        QCOMPARE(UpdateStatus::toolTip(date, QLocale(QStringLiteral("de_DE"))),
                 QStringLiteral("Last updated 14:07"));
    }
};

QTEST_GUILESS_MAIN(tst_UpdateStatus)
#include "tst_UpdateStatus.moc"

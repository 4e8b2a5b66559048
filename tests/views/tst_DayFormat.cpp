/*
 * Checks how day strings in year-month-day form are read and written, and how two of them become a
 * short label in a given locale. The parse test calls the functions directly, while labels() runs
 * once for each row that labels_data() registers and fetches its values by column name.
 */
#include "views/DayFormat.h"

#include <QTest>

class tst_DayFormat : public QObject {
    Q_OBJECT

private slots:
    void parse()
    {
        QCOMPARE(DayFormat::parse(QStringLiteral("2024-03-05")), std::optional(QDate(2024, 3, 5)));
        // The shape is right, but February 2024 ends on the 29th, so the result must be empty
        // rather than roll over to March 1.
        QCOMPARE(DayFormat::parse(QStringLiteral("2024-02-30")), std::nullopt);
        QCOMPARE(DayFormat::parse(QStringLiteral("March 5")), std::nullopt);
        QCOMPARE(DayFormat::parse(QString()), std::nullopt);
        QCOMPARE(DayFormat::write(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    }

    void labels_data()
    {
        // Each row below must stream its values in this column order, since QTest matches them by
        // position.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("label");
        // Equal start and end collapse to a single day without a dash.
        QTest::newRow("one day") << "en_US"
                                 << "2024-03-05"
                                 << "2024-03-05"
                                 << "Mar 5";
        QTest::newRow("two days") << "en_US"
                                  << "2024-03-05"
                                  << "2024-03-09"
                                  << "Mar 5 – Mar 9";
        // The years differ, yet the label shows neither of them.
        QTest::newRow("across a year") << "en_US"
                                       << "2023-12-30"
                                       << "2024-01-02"
                                       << "Dec 30 – Jan 2";
        // QString decodes these literals as UTF-8, so the umlaut and the dashes need this source
        // to stay in that encoding.
        QTest::newRow("German order") << "de_DE"
                                      << "2024-03-05"
                                      << "2024-03-05"
                                      << "5. März";
        QTest::newRow("French") << "fr_FR"
                                << "2024-03-05"
                                << "2024-03-09"
                                << "5 mars – 9 mars";
        // Each end is handled by itself: the unreadable start is shown as given, while 2024-03-09
        // still becomes "Mar 9".
        QTest::newRow("text that does not parse stays") << "en_US"
                                                        << "2024-3-x"
                                                        << "2024-03-09"
                                                        << "2024-3-x – Mar 9";
    }
    void labels()
    {
        QFETCH(QString, locale);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, label);
        QCOMPARE(DayFormat::rangeLabel(start, end, QLocale(locale)), label);
    }
};

QTEST_GUILESS_MAIN(tst_DayFormat)
#include "tst_DayFormat.moc"

/*
 * Checks the date helpers behind a custom range: the days the two ends start with, the limits on
 * each end, how typed text becomes a day, and the period key a pair of days turns into. Today and
 * the locale are passed in as arguments, so the expectations hold on whatever day and machine this
 * runs. Apart from the limits, the cases are data rows that one test body reads back.
 */
#include "views/CustomRangeDates.h"

#include <QTest>

using Range = CustomRangeDates::Range;

class tst_CustomRangeDates : public QObject {
    Q_OBJECT

private slots:
    void initial_data()
    {
        QTest::addColumn<std::optional<Range>>("range");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("no custom range: first of the month to today")
            << std::optional<Range>() << QDate(2024, 3, 1) << QDate(2024, 3, 17);
        QTest::newRow("current range")
            << std::optional(Range{"2024-02-10", "2024-02-12"}) << QDate(2024, 2, 10) << QDate(2024, 2, 12);
        // Text that is no day falls back as if there were no range at all: with today at March 17
        // the start becomes March 1 and the end March 17.
        QTest::newRow("unparsable start and end")
            << std::optional(Range{"soon", "later"}) << QDate(2024, 3, 1) << QDate(2024, 3, 17);
    }
    void initial()
    {
        QFETCH(std::optional<Range>, range);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const QDate today(2024, 3, 17);
        QCOMPARE(CustomRangeDates::initialFrom(range, today), from);
        QCOMPARE(CustomRangeDates::initialTo(range, today), to);
    }

    void limits()
    {
        const QDate today(2024, 3, 17);
        QCOMPARE(CustomRangeDates::latestStart(today), today);
        QCOMPARE(CustomRangeDates::earliestEnd(QDate(2024, 3, 2)), QDate(2024, 3, 2));
        // The end may go as far as the later of start and today: a start on March 2 leaves today,
        // March 17, as the limit.
        QCOMPARE(CustomRangeDates::latestEnd(QDate(2024, 3, 2), today), today);
        // A start after today (set by an old range) still lets the end reach it.
        QCOMPARE(CustomRangeDates::latestEnd(QDate(2024, 4, 2), today), QDate(2024, 4, 2));
    }

    // Typed days are read in the user's locale; the field shows them with the year in full.
    void parseTyped_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day"); // invalid: not a day
        QTest::addColumn<QString>("shown");
        const QDate march5(2024, 3, 5);
        QTest::newRow("en_US short") << "en_US"
                                     << "3/5/24" << march5 << "3/5/2024";
        QTest::newRow("en_US full year") << "en_US"
                                         << "3/5/2024" << march5 << "3/5/2024";
        // The order of day and month comes from the locale alone: 25 is no month in en_US, and the
        // text is not tried again with the day first.
        QTest::newRow("en_US day first is no day") << "en_US"
                                                   << "25/3/2024" << QDate() << "";
        QTest::newRow("en_GB day first") << "en_GB"
                                         << "05/03/2024" << march5 << "05/03/2024";
        QTest::newRow("de_DE dots") << "de_DE"
                                    << "5.3.24" << march5 << "05.03.2024";
        QTest::newRow("yyyy-MM-dd in any locale") << "de_DE"
                                                  << "2024-03-05" << march5 << "05.03.2024";
        QTest::newRow("words") << "en_US"
                               << "next week" << QDate() << "";
    }
    void parseTyped()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDate, day);
        QFETCH(QString, shown);
        const QLocale userLocale(locale);
        // An empty result becomes an invalid QDate here, so one column can hold both the expected
        // day and "not a day".
        QCOMPARE(CustomRangeDates::parseTyped(text, userLocale).value_or(QDate()), day);
        // Rows without a day have nothing to format, so their "shown" column stays empty and is
        // not compared.
        if (day.isValid())
            QCOMPARE(userLocale.toString(day, CustomRangeDates::fieldFormat(userLocale)), shown);
    }

    void apply_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("key");
        QTest::newRow("in order") << QDate(2024, 3, 5) << QDate(2024, 3, 9) << "custom:2024-03-05:2024-03-09";
        QTest::newRow("one day") << QDate(2024, 3, 5) << QDate(2024, 3, 5) << "custom:2024-03-05:2024-03-05";
        // The end is raised to the start and not swapped with it: March 5 and March 1 give the
        // single day March 5.
        QTest::newRow("end before start sends the start twice")
            << QDate(2024, 3, 5) << QDate(2024, 3, 1) << "custom:2024-03-05:2024-03-05";
    }
    void apply()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, key);
        QCOMPARE(CustomRangeDates::periodKey(CustomRangeDates::apply(from, to)), key);
    }
};

QTEST_GUILESS_MAIN(tst_CustomRangeDates)
#include "tst_CustomRangeDates.moc"

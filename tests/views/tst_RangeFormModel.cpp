/*
 * Drives RangeFormModel the way its form would: typing days, stepping them, picking from a
 * calendar and submitting. Each test builds a form over a fresh Store with a fixed clock and
 * locale, so "today" and the date format never vary. Edits change only the form's own two days;
 * the tests expect the Store to receive a period on submit. Across all ways of editing, a refused
 * day must leave the previous one standing.
 */
#include "FreshStore.h"
#include "../support/ManualClock.h"
#include "views/RangeFormModel.h"

#include <QSignalSpy>
#include <QTest>

using Field = RangeFormModel::Field;

// The custom range form over a Store of its own, on 17 March 2024 in an English locale.
class tst_RangeFormModel : public QObject {
    Q_OBJECT

    std::unique_ptr<FreshStore> m_fresh;
    // Points into m_fresh, so it is valid only from init() to cleanup().
    Store *m_store = nullptr;
    // Nothing here moves the clock, so the limit for "today" stays the same throughout each test.
    ManualClock m_clock{ManualClock::noonOfOneDay()};

    // Sets the period before building the form, because the form takes its starting days from the
    // Store. The form refers to the Store and the clock, so it must be gone before cleanup(); the
    // tests keep it in a local variable. A second call changes the period of the same Store.
    std::unique_ptr<RangeFormModel>
    form(const QString &period = QStringLiteral("custom:2024-03-05:2024-03-09"))
    {
        m_store->setPeriod(period);
        return std::make_unique<RangeFormModel>(*m_store, m_clock, QLocale(QStringLiteral("en_US")));
    }

private slots:
    void init()
    {
        m_fresh = std::make_unique<FreshStore>();
        m_store = &m_fresh->store;
        // Waits for the restore to end so that it can't overlap with the period set by form().
        QTRY_VERIFY(!m_store->restoring());
    }

    void cleanup() { m_fresh.reset(); }

    void startsFromTheCurrentRangeOrThisMonth()
    {
        auto current = form();
        QCOMPARE(current->fromText(), QStringLiteral("3/5/2024"));
        QCOMPARE(current->toText(), QStringLiteral("3/9/2024"));
        // A preset is no custom range, so the form falls back to the first of the month up to
        // today.
        auto fresh = form(QStringLiteral("last_7"));
        QCOMPARE(fresh->from(), QDate(2024, 3, 1));
        QCOMPARE(fresh->to(), QDate(2024, 3, 17));
    }

    void typed_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("error");
        // The days of the default range in form(). A row that expects an error expects both of
        // these back unchanged.
        const QDate from(2024, 3, 5), to(2024, 3, 9);
        const QString notADay = QStringLiteral("“%1” is not a date: type it like 3/17/2024.");

        QTest::newRow("start as shown") << Field::StartField << "2/10/2024" << QDate(2024, 2, 10) << to << "";
        QTest::newRow("start with a two-digit year")
            << Field::StartField << "2/10/24" << QDate(2024, 2, 10) << to << "";
        QTest::newRow("start as yyyy-MM-dd, spaces around")
            << Field::StartField << " 2023-12-31 " << QDate(2023, 12, 31) << to << "";
        // The start is limited by today only, not by the end. The pair may therefore be out of
        // order while editing; submitting settles it.
        QTest::newRow("start today, after the end")
            << Field::StartField << "3/17/2024" << QDate(2024, 3, 17) << to << "";
        QTest::newRow("start: not a date")
            << Field::StartField << "soon" << from << to << notADay.arg("soon");
        // Has the right shape but names a day that February doesn't have, so the calendar must be
        // checked and not just the pattern.
        QTest::newRow("start: no such day")
            << Field::StartField << "2/30/2024" << from << to << notADay.arg("2/30/2024");
        QTest::newRow("start: empty") << Field::StartField << "" << from << to << notADay.arg("");
        QTest::newRow("start in the future")
            << Field::StartField << "3/18/2024" << from << to << "The start can't be after today.";
        QTest::newRow("end as shown") << Field::EndField << "3/12/2024" << from << QDate(2024, 3, 12) << "";
        // The end may equal the start, which gives a range of one day.
        QTest::newRow("end on the start day") << Field::EndField << "3/5/24" << from << from << "";
        QTest::newRow("end today") << Field::EndField << "2024-03-17" << from << QDate(2024, 3, 17) << "";
        QTest::newRow("end before the start")
            << Field::EndField << "3/4/2024" << from << to << "The end can't be before the start.";
        QTest::newRow("end in the future")
            << Field::EndField << "3/18/2024" << from << to << "The end can't be after today.";
        // Read as month/day/year, 13 is no month; the text must not be taken as 13 January
        // instead.
        QTest::newRow("end: not a date")
            << Field::EndField << "13/1/2024" << from << to << notADay.arg("13/1/2024");
    }

    void typed()
    {
        QFETCH(Field, field);
        QFETCH(QString, text);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, error);
        auto range = form();
        const bool taken = field == Field::StartField ? range->typeFrom(text) : range->typeTo(text);
        // The return value and the error have to agree: taken exactly when the error is empty.
        QCOMPARE(taken, error.isEmpty());
        QCOMPARE(range->from(), from);
        QCOMPARE(range->to(), to);
        QCOMPARE(range->error(), error);
    }

    // A day that is taken clears the error of one that was not.
    void goodDayClearsTheError()
    {
        auto range = form();
        QVERIFY(!range->typeTo(QStringLiteral("tomorrow")));
        QVERIFY(!range->error().isEmpty());
        // Steps from the last accepted end, 9 March, to 10 March: the refused text left no trace
        // in the day.
        range->stepTo(1);
        QCOMPARE(range->to(), QDate(2024, 3, 10));
        QCOMPARE(range->error(), QString());
    }

    // A step past a limit does nothing, and the matching canStep function says so beforehand. The
    // limits depend on each other: moving the start onto the end also blocks the end from stepping
    // back.
    void stepsStayWithinTheLimits()
    {
        auto range = form(QStringLiteral("custom:2024-03-16:2024-03-17"));
        QVERIFY(!range->canStepToOn());
        range->stepTo(1); // past today
        QCOMPARE(range->to(), QDate(2024, 3, 17));
        range->stepFrom(1);
        QCOMPARE(range->from(), QDate(2024, 3, 17));
        QVERIFY(!range->canStepFromOn());
        range->stepFrom(1); // past today
        QCOMPARE(range->from(), QDate(2024, 3, 17));
        QVERIFY(!range->canStepToBack());
        range->stepTo(-1); // before the start
        QCOMPARE(range->to(), QDate(2024, 3, 17));
        // There is no earliest start. Forty days back from 17 March crosses the leap day: 17 days
        // reach 29 February and 23 more reach 6 February.
        range->stepFrom(-40);
        QCOMPARE(range->from(), QDate(2024, 2, 6));
        // Moving the start away has made room for the end to go back again.
        QVERIFY(range->canStepToBack());
    }

    void apply_data()
    {
        QTest::addColumn<QString>("fromTyped");
        QTest::addColumn<QString>("toTyped");
        QTest::addColumn<QString>("period"); // what the Store gets; empty when nothing is sent
        QTest::addColumn<QString>("error");
        QTest::newRow("as shown") << "3/5/2024"
                                  << "3/9/2024"
                                  << "custom:2024-03-05:2024-03-09"
                                  << "";
        QTest::newRow("typed days") << "1/2/2024"
                                    << "1/31/24"
                                    << "custom:2024-01-02:2024-01-31"
                                    << "";
        // An end before the start isn't an error when the start is what moved: the range shrinks
        // to the start day, 12 March to 12 March.
        QTest::newRow("start moved after the end sends the start twice") << "3/12/2024"
                                                                         << "3/9/2024"
                                                                         << "custom:2024-03-12:2024-03-12"
                                                                         << "";
        // The start is good here, but one refused day is enough to hold back the whole range.
        QTest::newRow("a day that is not taken sends nothing")
            << "3/1/2024"
            << "3/40/2024"
            << ""
            << "“3/40/2024” is not a date: type it like 3/17/2024.";
        QTest::newRow("a future start sends nothing") << "4/1/2024"
                                                      << "3/9/2024"
                                                      << ""
                                                      << "The start can't be after today.";
    }

    void apply()
    {
        QFETCH(QString, fromTyped);
        QFETCH(QString, toTyped);
        QFETCH(QString, period);
        QFETCH(QString, error);
        auto range = form(QStringLiteral("custom:2024-03-05:2024-03-09"));
        // Watches the signal from before the submit, so its exact count can be checked: once on
        // success, not at all on refusal.
        QSignalSpy applied(range.get(), &RangeFormModel::applied);
        QCOMPARE(range->submit(fromTyped, toTyped), error.isEmpty());
        QCOMPARE(range->error(), error);
        QCOMPARE(applied.size(), period.isEmpty() ? 0 : 1);
        // After a refusal the Store must still hold the period the form was opened with.
        QCOMPARE(m_store->period(),
                 period.isEmpty() ? QStringLiteral("custom:2024-03-05:2024-03-09") : period);
    }

    void startCalendar()
    {
        auto range = form();
        range->toggleCalendar(Field::StartField);
        QCOMPARE(range->calendarField(), Field::StartField);
        QCOMPARE(range->calendarTitle(), QStringLiteral("March 2024"));
        // Days are passed to the calendar as one number, year × 10000 + month × 100 + day: 5 March
        // 2024 gives 20240305. Such numbers sort in date order.
        QCOMPARE(range->calendarPicked(), 20240305);
        QCOMPARE(range->calendarFirst(), 0); // no earliest start
        QCOMPARE(range->calendarLast(), 20240317);
        QVERIFY(!range->canShowNextMonth()); // April is after today
        QVERIFY(range->canShowPreviousMonth());

        // Counts months across the year's end: three back from March 2024 is December 2023.
        range->showMonth(-3);
        QCOMPARE(range->calendarTitle(), QStringLiteral("December 2023"));
        QVERIFY(range->canShowNextMonth());
        range->pickDay(2023, 12, 24);
        QCOMPARE(range->from(), QDate(2023, 12, 24));
        // Picking a valid day also closes the calendar.
        QCOMPARE(range->calendarField(), Field::NoField);
    }

    void endCalendar()
    {
        auto range = form();
        range->toggleCalendar(Field::EndField);
        QCOMPARE(range->calendarPicked(), 20240309);
        // The end can't come before the start, so its calendar begins at the start day, where the
        // start's calendar has no lower limit.
        QCOMPARE(range->calendarFirst(), 20240305);
        QCOMPARE(range->calendarLast(), 20240317);
        QVERIFY(!range->canShowPreviousMonth()); // the start's month
        range->pickDay(2024, 3, 4);              // before the start: not offered, not taken
        QCOMPARE(range->to(), QDate(2024, 3, 9));
        range->toggleCalendar(Field::EndField); // its button again closes it
        QCOMPARE(range->calendarField(), Field::NoField);
        // Opened again after the toggle closed it, so that the pick below comes from an open
        // calendar.
        range->toggleCalendar(Field::EndField);
        range->pickDay(2024, 3, 15);
        QCOMPARE(range->to(), QDate(2024, 3, 15));
    }
};

// The models need no window, but waiting for the Store to restore needs an event loop.
QTEST_GUILESS_MAIN(tst_RangeFormModel)
#include "tst_RangeFormModel.moc"

/*
 * Checks the timing and blending functions of MorphStep, all called as statics with plain numbers,
 * so no clock or timer takes part. Elapsed time goes through progress() to an eased share between
 * 0 and 1, and interpolate() uses such a share to blend two tables of fractions. The data-driven
 * tests pin exact values, while easedRises() checks the shape of the curve between them.
 */
#include "views/MorphStep.h"

#include <QTest>

using Fractions = MorphStep::Fractions;

class tst_MorphStep : public QObject {
    Q_OBJECT

private slots:
    void eased_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("eased");
        QTest::addColumn<bool>("finished");

        const double d = MorphStep::duration;
        QTest::newRow("start") << 0.0 << 0.0 << false;
        // The expected values fit a cubic curve: 4 × 0.25³ = 0.0625 at a quarter, and its mirror
        // image 1 − 4 × 0.25³ = 0.9375 at three quarters.
        QTest::newRow("quarter") << d / 4 << 0.0625 << false;
        QTest::newRow("half") << d / 2 << 0.5 << false;
        QTest::newRow("three quarters") << d * 3 / 4 << 0.9375 << false;
        QTest::newRow("end") << d << 1.0 << true;
        QTest::newRow("late frame") << d * 2 << 1.0 << true;
        // Negative time is held at 0 and doesn't count as finished.
        QTest::newRow("clock stepped back") << -d << 0.0 << false;
    }

    void eased()
    {
        QFETCH(double, elapsed);
        QFETCH(double, eased);
        QFETCH(bool, finished);
        QCOMPARE(MorphStep::progress(elapsed), eased);
        QCOMPARE(MorphStep::finished(elapsed), finished);
    }

    // The curve is continuous where its two halves meet and never goes back.
    void easedRises()
    {
        double last = 0;
        // Forty periods must cover the whole duration, or the final comparison with 1.0 fails.
        for (int frame = 0; frame <= 40; ++frame) {
            const double e = MorphStep::progress(frame * MorphStep::period);
            QVERIFY2(e >= last, qPrintable(QString::number(frame)));
            last = e;
        }
        QCOMPARE(last, 1.0);
        QVERIFY(qAbs(MorphStep::eased(0.5 - 1e-9) - MorphStep::eased(0.5)) < 1e-6);
    }

    void interpolate_data()
    {
        QTest::addColumn<Fractions>("from");
        QTest::addColumn<Fractions>("target");
        QTest::addColumn<double>("eased");
        QTest::addColumn<Fractions>("fractions");

        const Fractions open{{"ads", 1}, {"fe", 1}};
        const Fractions adsShut{{"ads", 0}, {"fe", 1}};
        QTest::newRow("start") << open << adsShut << 0.0 << open;
        QTest::newRow("halfway") << open << adsShut << 0.5 << Fractions{{"ads", 0.5}, {"fe", 1}};
        QTest::newRow("end") << open << adsShut << 1.0 << adsShut;
        // A section new to the table appears at its goal; one that left drops out.
        QTest::newRow("new key") << Fractions{{"ads", 0}} << Fractions{{"ads", 1}, {"ov", 1}} << 0.25
                                 << Fractions{{"ads", 0.25}, {"ov", 1}};
        QTest::newRow("key left") << Fractions{{"ads", 0}, {"gone", 1}} << Fractions{{"ads", 1}} << 0.5
                                  << Fractions{{"ads", 0.5}};
        // Taken over mid-way: it starts from where the last one stopped.
        QTest::newRow("reversed mid-way")
            << Fractions{{"ads", 0.75}} << Fractions{{"ads", 0}} << 0.5 << Fractions{{"ads", 0.375}};
    }

    void interpolate()
    {
        QFETCH(Fractions, from);
        QFETCH(Fractions, target);
        QFETCH(double, eased);
        QFETCH(Fractions, fractions);
        // The tables are compared whole, so a leftover or missing key fails as surely as a wrong
        // fraction.
        QCOMPARE(MorphStep::interpolate(from, target, eased), fractions);
    }
};

QTEST_APPLESS_MAIN(tst_MorphStep)
#include "tst_MorphStep.moc"

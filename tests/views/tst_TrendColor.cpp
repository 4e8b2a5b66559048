/*
 * Checks that TrendColor::parse accepts six hexadecimal digits, with or without a leading #, and
 * gives an empty optional for the other texts tried here. Qt Test runs parse once for each row
 * that parse_data adds.
 */
#include "views/TrendColor.h"

#include <QTest>

class tst_TrendColor : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QColor>>("color");

        const std::optional<QColor> green = QColor::fromRgb(18, 171, 52);
        const std::optional<QColor> none;
        QTest::newRow("with #") << "#12AB34" << green;
        QTest::newRow("without #") << "12AB34" << green;
        QTest::newRow("lower case") << "#12ab34" << green;
        QTest::newRow("four digits with #") << "#12AB" << none;
        QTest::newRow("four digits") << "12AB" << none;
        // QColor itself reads #1A3 as #11AA33 and takes eight digits as a colour with alpha first;
        // parse must refuse both.
        QTest::newRow("three digits") << "#1A3" << none;
        QTest::newRow("seven digits") << "#12AB345" << none;
        QTest::newRow("eight digits (alpha)") << "#12AB34FF" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("only #") << "#" << none;
        QTest::newRow("two #") << "##12AB34" << none;
        QTest::newRow("not hexadecimal") << "#GGAB34" << none;
        QTest::newRow("a sign") << "+12AB3" << none;
        QTest::newRow("a space") << "#12 B34" << none;
        QTest::newRow("a name") << "orange" << none;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QColor>, color);
        const auto parsed = TrendColor::parse(text);
        // Ends the test here if the two disagree, so parsed holds a colour wherever it is
        // dereferenced below.
        QCOMPARE(parsed.has_value(), color.has_value());
        if (!color) return;
        QCOMPARE(parsed->rgb(), color->rgb());
        QCOMPARE(parsed->redF(), 18 / 255.0f);
        // rgb() converts from other colour models, so only spec() shows that the colour is stored
        // as RGB.
        QCOMPARE(parsed->spec(), QColor::Rgb);
    }
};

QTEST_APPLESS_MAIN(tst_TrendColor)
#include "tst_TrendColor.moc"

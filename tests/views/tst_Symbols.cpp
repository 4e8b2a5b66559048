/*
 * Checks the icon table against the installed icon font, and the lookup of a known and an unknown
 * name.
 */
#include "views/Symbols.h"

#include <QFont>
#include <QRawFont>
#include <QTest>

class tst_Symbols : public QObject {
    Q_OBJECT

private slots:
    void everySymbolIsInTheIconFont()
    {
        const QRawFont font = QRawFont::fromFont(QFont(Symbols::fontFamily()));
        // Qt substitutes another font when the family is missing, so the name is compared as well
        // before the glyphs are checked.
        if (!font.isValid() || font.familyName() != Symbols::fontFamily())
            QSKIP("The Material Design icons font is not installed (scripts/install-deps)");
        for (auto it = Symbols::table().cbegin(); it != Symbols::table().cend(); ++it)
            QVERIFY2(font.supportsCharacter(QChar(it.value())), qPrintable(it.key()));
    }

    void unknownNamesGiveNoGlyph()
    {
        QCOMPARE(Symbols::glyph(QStringLiteral("gearshape")), QString(QChar(0xe8b8)));
        QCOMPARE(Symbols::glyph(QStringLiteral("no.such.symbol")), QString());
    }
};

QTEST_MAIN(tst_Symbols)
#include "tst_Symbols.moc"

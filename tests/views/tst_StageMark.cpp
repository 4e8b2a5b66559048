/*
 * Checks how a stage and a marks setting become a small mark, first as plain geometry and then as
 * pixels. The static functions are tested through data rows: a slot ending in _data fills a table,
 * and the slot of the same name runs once per row. The item itself is set up through its setters,
 * drawn into an image by painted() and probed at single pixels. The last test loads the QML
 * module, shows a grid of marks in a real window and saves a picture of it.
 */
#include "../support/TestPaths.h"
#include "views/StageMark.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in the statically linked QML plugin, which lets the import of Marlowfin.Views in
// screenshot() resolve.
Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

using Bar = StageMark::Bar;
using Style = StageMark::Style;

namespace {

const QColor stage(96, 165, 250);
const QColor muted(125, 125, 125);
const QColor badgeText(10, 10, 10);

// Calls paint() directly, with no window behind it. The size is kept at 1 by 1 or more, because a
// mark of zero size would give a null image that QPainter cannot draw on.
QImage painted(StageMark &mark)
{
    QImage image(qMax(1, qCeil(mark.width())), qMax(1, qCeil(mark.height())),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the tests expect untouched ones to be transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    mark.paint(&painter);
    return image;
}

// Allows a difference of 2 per channel, since premultiplied storage rounds colours. A grey of 125
// at alpha 102 is stored as 50, for instance, and is divided back when read.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 &&
           qAbs(a.blue() - b.blue()) <= 2 && qAbs(a.alpha() - b.alpha()) <= 2;
}

QColor faded(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

class tst_StageMark : public QObject {
    Q_OBJECT

private slots:
    void style_data()
    {
        QTest::addColumn<QString>("marks");
        QTest::addColumn<Style>("style");
        QTest::newRow("text") << "text" << Style::None;
        QTest::newRow("letters") << "letters" << Style::Letters;
        QTest::newRow("bars") << "bars" << Style::Drawn;
        // The match is exact: a capital L makes it another value, which falls back to the drawn
        // style.
        QTest::newRow("any other value") << "Letters" << Style::Drawn;
        QTest::newRow("empty") << "" << Style::Drawn;
    }
    void style()
    {
        QFETCH(QString, marks);
        QFETCH(Style, style);
        QCOMPARE(StageMark::style(marks), style);
    }

    // The stage's bar stands tall; the others are half height, all on one baseline.
    void bars_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<QList<Bar>>("bars");
        // Both shapes end at y = 11.5 (0.5 + 11 and 5.5 + 6), the shared baseline. With a width of
        // 3 and starts at 0.5, 4.5 and 8.5, neighbours are 1 apart.
        const auto tall = [](qreal x) { return QRectF(x, 0.5, 3, 11); };
        const auto low = [](qreal x) { return QRectF(x, 5.5, 3, 6); };
        QTest::newRow("front end: first")
            << "frontEnd" << 12.0 << QList<Bar>{{tall(0.5), true}, {low(4.5), false}, {low(8.5), false}};
        QTest::newRow("back end: third")
            << "backEnd" << 12.0 << QList<Bar>{{low(0.5), false}, {low(4.5), false}, {tall(8.5), true}};
        QTest::newRow("unknown stage: third")
            << "middle" << 12.0 << QList<Bar>{{low(0.5), false}, {low(4.5), false}, {tall(8.5), true}};
        // Size 9 is 9 / 12 = 0.75 of the base grid. The low bar at 4.5 becomes x 3.375, y 4.125,
        // 2.25 wide and 4.5 high.
        const auto scaled = [](QRectF r) {
            return QRectF(r.x() * 0.75, r.y() * 0.75, r.width() * 0.75, r.height() * 0.75);
        };
        QTest::newRow("the table's size 9")
            << "frontEnd" << 9.0
            << QList<Bar>{{scaled(tall(0.5)), true}, {scaled(low(4.5)), false}, {scaled(low(8.5)), false}};
    }
    void bars()
    {
        QFETCH(QString, stage);
        QFETCH(qreal, size);
        QFETCH(QList<Bar>, bars);
        QCOMPARE(StageMark::bars(stage, size), bars);
    }

    void blendedPath()
    {
        // Five points trace a Σ in one stroke: upper right to left, in to the middle, back out to
        // the left, then right along the bottom. It mirrors around y = 6, as 1.75 + 10.25 = 12.
        QCOMPARE(StageMark::blendedPath(12),
                 (QList<QPointF>{{9.5, 1.75}, {2.75, 1.75}, {6.75, 6}, {2.75, 10.25}, {9.5, 10.25}}));
        QCOMPARE(StageMark::blendedPath(24)[2], QPointF(13.5, 12));
        QCOMPARE(StageMark::blendedLineWidth(24), 3.8);
    }

    void letters_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("letters");
        QTest::newRow("front end") << "frontEnd"
                                   << "FE";
        QTest::newRow("back end") << "backEnd"
                                  << "BE";
        QTest::newRow("blended") << "blended"
                                 << "Σ";
        QTest::newRow("no stage") << ""
                                  << "Σ";
    }
    void letters()
    {
        QFETCH(QString, stage);
        QFETCH(QString, letters);
        QCOMPARE(StageMark::letters(stage), letters);
    }

    // Short letters keep the badge at its least size; long ones widen it by their padding.
    void badgeSize_data()
    {
        // At size 9 the least badge is 13 by 11. Text 6 wide needs 6 + 4 = 10 and stays at 13,
        // while text 12 wide needs 16 and widens it. Height takes no padding: text 12 high gives
        // 12.
        QTest::addColumn<qreal>("size");
        QTest::addColumn<QSizeF>("text");
        QTest::addColumn<QSizeF>("badge");
        QTest::newRow("narrow text") << 9.0 << QSizeF(6, 8) << QSizeF(13, 11);
        QTest::newRow("wide text") << 9.0 << QSizeF(12, 8) << QSizeF(16, 11);
        QTest::newRow("tall text") << 9.0 << QSizeF(6, 12) << QSizeF(13, 12);
        QTest::newRow("scaled") << 18.0 << QSizeF(6, 8) << QSizeF(26, 22);
    }
    void badgeSize()
    {
        QFETCH(qreal, size);
        QFETCH(QSizeF, text);
        QFETCH(QSizeF, badge);
        QCOMPARE(StageMark::badgeSize(size, text), badge);
    }

    // What the mark takes in a layout: nothing for text marks, a size square for drawn ones.
    void implicitSize()
    {
        StageMark mark;
        mark.setMarkSize(9);
        mark.setStage(QStringLiteral("frontEnd"));
        mark.setMarks(QStringLiteral("bars"));
        QCOMPARE(QSizeF(mark.implicitWidth(), mark.implicitHeight()), QSizeF(9, 9));
        mark.setMarks(QStringLiteral("text"));
        QCOMPARE(QSizeF(mark.implicitWidth(), mark.implicitHeight()), QSizeF(0, 0));
        mark.setMarks(QStringLiteral("letters"));
        // The width of the letters depends on the font at hand, so the test pins down just the
        // least badge for size 9.
        QVERIFY(mark.implicitWidth() >= 13);
        QVERIFY(mark.implicitHeight() >= 11);
    }

    // Pixels of a 24-point mark (d = 2): which colour lands where.
    void paints_data()
    {
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("color");
        const QColor clear(Qt::transparent);
        const QColor dim = faded(muted, 0.4f);
        const auto row = [](const char *name, const char *marks, const char *stage, QPoint at, QColor color) {
            QTest::newRow(name) << QString::fromUtf8(marks) << QString::fromUtf8(stage) << at << color;
        };
        // At d = 2 the tall first bar covers x 1 to 7 and y 1 to 23, so (4, 3) lies near its top.
        // The low third bar covers x 17 to 23 and y 11 to 23: (20, 3) is the space above it and
        // (20, 18) is inside.
        row("front end bar, top", "bars", "frontEnd", {4, 3}, stage);
        row("front end, third bar's top is empty", "bars", "frontEnd", {20, 3}, clear);
        row("front end, third bar muted", "bars", "frontEnd", {20, 18}, dim);
        row("back end bar, top", "bars", "backEnd", {20, 3}, stage);
        row("back end, first bar muted", "bars", "backEnd", {4, 18}, dim);
        // The top stroke runs along y = 3.5 and is 3.8 wide, so it covers about y 1.6 to 5.4. The
        // point (13, 12) sits on the middle corner at (13.5, 12).
        row("blended stroke, top", "bars", "blended", {12, 3}, stage);
        row("blended stroke, middle", "bars", "blended", {13, 12}, stage);
        row("blended draws no bars", "bars", "blended", {4, 14}, clear);
        row("letters badge", "letters", "frontEnd", {12, 1}, stage);
    }
    void paints()
    {
        QFETCH(QString, marks);
        QFETCH(QString, stage);
        QFETCH(QPoint, at);
        QFETCH(QColor, color);
        StageMark mark;
        mark.setMarks(marks);
        mark.setStage(stage);
        // No width or height is set here: the item takes its implicit size, which follows marks
        // and mark size, and painted() sizes the image from that.
        mark.setMarkSize(24);
        // The fetched QString named stage hides the colour constant, hence the leading colons.
        mark.setStageColor(::stage);
        mark.setMutedColor(muted);
        mark.setBadgeTextColor(badgeText);
        const QColor found = painted(mark).pixelColor(at);
        QVERIFY2(near(found, color),
                 qPrintable(found.name(QColor::HexArgb) + " != " + color.name(QColor::HexArgb)));
    }

    void textMarksPaintNothing()
    {
        StageMark mark;
        mark.setMarks(QStringLiteral("text"));
        mark.setStage(QStringLiteral("frontEnd"));
        // A text mark has an implicit size of zero, so without this explicit size the loop would
        // check a single pixel.
        mark.setSize(QSizeF(24, 24));
        const QImage image = painted(mark);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixelColor(x, y).alpha(), 0);
    }

    // Every style for every stage, as the table's section headers draw them, enlarged for the eye.
    void screenshot()
    {
        // Declared first so that it is destroyed last: objects made by the component need their
        // engine while they live.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // Repeater delegates become children of the Repeater's parent, so headings and nested rows
        // land in one Grid of four columns. In a style's row the cell at index 0 shows the style's
        // name and the others show a mark. The id "line" is needed because the inner modelData,
        // the stage, hides the outer one, the style.
        component.setData(R"(
            import QtQuick
            import Marlowfin.Views
            Window {
                width: 420; height: 200; color: Theme.background; visible: true
                Grid {
                    x: 16; y: 16; columns: 4; columnSpacing: 24; rowSpacing: 16
                    verticalItemAlignment: Grid.AlignVCenter
                    Repeater {
                        model: ["", "frontEnd", "backEnd", "blended"]
                        Text { text: modelData; color: Theme.muted; font.pixelSize: 12; width: 80 }
                    }
                    Repeater {
                        model: ["bars", "letters", "text"]
                        Repeater {
                            id: line
                            required property string modelData
                            model: ["", "frontEnd", "backEnd", "blended"]
                            Item {
                                required property string modelData
                                required property int index
                                width: 80; height: 36
                                Text {
                                    visible: parent.index === 0
                                    text: line.modelData; color: Theme.muted; font.pixelSize: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                StageMark {
                                    visible: parent.index > 0
                                    anchors.verticalCenter: parent.verticalCenter
                                    marks: line.modelData
                                    stage: parent.modelData
                                    size: 27
                                    stageColor: parent.modelData === "frontEnd" ? Qt.rgba(0.376, 0.647, 0.98, 1)
                                              : parent.modelData === "backEnd" ? Qt.rgba(0.29, 0.871, 0.502, 1)
                                              : Qt.rgba(0.655, 0.545, 0.98, 1)
                                    mutedColor: Theme.muted
                                    badgeTextColor: Theme.background
                                }
                            }
                        }
                    }
                }
            }
        )",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        // The window must be exposed before it is grabbed, or the picture may come out empty.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QDir().mkpath(besideTest(SCREENSHOTS_DIR));
        const QImage image = window->grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(QDir(besideTest(SCREENSHOTS_DIR)).filePath(QStringLiteral("stage-marks.png"))));
    }
};

QTEST_MAIN(tst_StageMark)
#include "tst_StageMark.moc"

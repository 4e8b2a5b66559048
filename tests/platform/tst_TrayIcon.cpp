/*
 * Checks what TrayIcon draws, chooses and writes. The drawing cases render the glyph, lay it on a
 * panel colour and measure the contrast, or save a picture to look at. The choosing cases go from
 * a text colour to a panel and from the panel to a style, and from a desktop's name to whether the
 * icon may be hidden. The colour case plays the tray itself and talks to the X server directly, so
 * it needs the xcb platform. The last cases cover the tooltip's markup and the icon file written
 * below a temporary data folder.
 */
#include "../support/TestPaths.h"
#include "platform/TrayIcon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// Relative luminance as WCAG defines it, 0 for black and 1 for white. Each channel is first turned
// from its sRGB value into linear light; the weights add up to 1, with green counting most.
double luminance(const QColor &colour)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Contrast has to be measured on the colours that reach the screen, so the glyph's
// half-transparent pixels are blended with the panel here.
QImage onPanel(const QImage &glyph, const QColor &panel)
{
    QImage image(glyph.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the fill must come before the painting.
    image.fill(panel);
    QPainter painter(&image);
    painter.drawImage(0, 0, glyph);
    return image;
}

// The share of the glyph's pixels that stand out from the panel as graphics must (3:1).
double legibleShare(const QImage &glyph, const QColor &panel)
{
    const QImage shown = onPanel(glyph, panel);
    int covered = 0, legible = 0;
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) {
            // Pixels less than half opaque are left out of both counts: soft edges fade into the
            // panel and say little about the shape.
            if (glyph.pixelColor(x, y).alpha() < 128) continue;
            ++covered;
            if (contrast(shown.pixelColor(x, y), panel) >= 3.0) ++legible;
        }
    // A glyph that covers nothing scores 0, so a blank rendering fails the caller's threshold and
    // nothing is divided by zero.
    return covered ? double(legible) / covered : 0;
}

// The tray as a user sees it: the item on a strip of panel, then the same four times larger.
void saveScreenshot(const QString &name, const QColor &panel, const QColor &text)
{
    // At 22 pixels a glyph drawn at y = 3 sits in the middle of the 28 pixel strip. The two glyphs
    // start at x = 8 and 38, and the text gets the 92 pixels from 68 on.
    const int size = 22;
    const QList<QImage> glyphs = {
        TrayIcon::render(TrayIcon::styleFor(TrayIcon::panelForText(text)), size), // XEmbed, colours known
        TrayIcon::render(TrayIcon::styleFor(TrayIcon::Panel::Unknown), size),     // pixmap, panel unknown
    };
    QImage strip(160, 28, QImage::Format_ARGB32);
    strip.fill(panel);
    QPainter painter(&strip);
    int x = 8;
    for (const QImage &glyph : glyphs) {
        painter.drawImage(x, 3, glyph);
        x += size + 8;
    }
    painter.setPen(text);
    painter.drawText(QRect(x, 0, strip.width() - x, strip.height()), Qt::AlignVCenter,
                     QStringLiteral("$2.4k 3.21x"));
    // The painter has to let go of the strip before it is scaled and saved. The fast
    // transformation by a whole factor then keeps each pixel a sharp square, 160 by 28 becoming
    // 640 by 112.
    painter.end();
    QDir().mkpath(besideTest(SCREENSHOTS_DIR));
    QVERIFY(strip.scaled(strip.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .save(QDir(besideTest(SCREENSHOTS_DIR)).filePath(name)));
}

} // namespace

Q_DECLARE_METATYPE(TrayIcon::Style)
Q_DECLARE_METATYPE(TrayIcon::Panel)

class tst_TrayIcon : public QObject {
    Q_OBJECT

private slots:
    // The glyph stands out from the panels trays come with, whether or not the tray tells its colours.
    void readsOnThePanel_data()
    {
        QTest::addColumn<QColor>("panel");
        QTest::addColumn<QColor>("trayText"); // invalid: the tray does not tell
        QTest::addColumn<TrayIcon::Style>("style");
        // A style is named after the glyph and not the panel: dark text means a light panel, which
        // takes the dark glyph.
        QTest::newRow("light panel") << QColor("#f6f5f4") << QColor("#2e3436") << TrayIcon::Style::Dark;
        QTest::newRow("white panel") << QColor("#ffffff") << QColor("#000000") << TrayIcon::Style::Dark;
        QTest::newRow("dark panel") << QColor("#1d1d1d") << QColor("#ffffff") << TrayIcon::Style::Light;
        QTest::newRow("dark panel, grey text")
            << QColor("#303030") << QColor("#bebebe") << TrayIcon::Style::Light;
        QTest::newRow("light panel, colours unknown")
            << QColor("#f6f5f4") << QColor() << TrayIcon::Style::Outlined;
        QTest::newRow("dark panel, colours unknown")
            << QColor("#1d1d1d") << QColor() << TrayIcon::Style::Outlined;
        QTest::newRow("black panel, colours unknown")
            << QColor("#000000") << QColor() << TrayIcon::Style::Outlined;
    }
    void readsOnThePanel()
    {
        QFETCH(QColor, panel);
        QFETCH(QColor, trayText);
        QFETCH(TrayIcon::Style, style);
        // An invalid text colour passes through panelForText() as an unknown panel and has to come
        // out as the outlined style.
        QCOMPARE(TrayIcon::styleFor(TrayIcon::panelForText(trayText)), style);
        for (int size : {16, 22, 48}) {
            const QImage glyph = TrayIcon::render(style, size);
            QCOMPARE(glyph.size(), QSize(size, size));
            const double share = legibleShare(glyph, panel);
            // Three in ten covered pixels are enough, such as 60 of 200. The message names size
            // and share because one row tests three sizes.
            QVERIFY2(share >= 0.3,
                     qPrintable(QStringLiteral("%1 px: %2 of the glyph stands out").arg(size).arg(share)));
        }
    }

    void screenshots()
    {
        saveScreenshot(QStringLiteral("tray-icon-light-panel.png"), QColor("#f6f5f4"), QColor("#2e3436"));
        saveScreenshot(QStringLiteral("tray-icon-dark-panel.png"), QColor("#1d1d1d"), QColor("#ffffff"));
    }

    // An XEmbed tray that announces its colours (as GNOME's, Xfce's and MATE's do) gets the glyph
    // made for its panel.
    void readsTheXEmbedTraysColours_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<TrayIcon::Panel>("panel");
        // The tray tells its text colour, from which the panel is concluded as the opposite.
        QTest::newRow("white text") << QColor("#ffffff") << TrayIcon::Panel::Dark;
        QTest::newRow("dark text") << QColor("#2e3436") << TrayIcon::Panel::Light;
    }
    void readsTheXEmbedTraysColours()
    {
        QFETCH(QColor, text);
        QFETCH(TrayIcon::Panel, panel);
        // Null on any platform but xcb, so the check has to come before the connection is asked
        // for.
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QVERIFY2(x11, "runs on xcb");
        xcb_connection_t *connection = x11->connection();
        // Passing false for only-if-exists creates the atom when no client has used the name yet.
        // The reply is allocated by xcb and belongs to the caller, who releases it with free().
        const auto atom = [connection](const QByteArray &name) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, false, name.size(), name.constData()), nullptr);
            const xcb_atom_t atom = reply->atom;
            std::free(reply);
            return atom;
        };
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S0");
        // With no owner of the selection there is nothing to read. A real tray on the same display
        // would break this starting point.
        QCOMPARE(TrayIcon::xembedPanel(), TrayIcon::Panel::Unknown);

        QWindow tray;
        // Gives the window its X id without showing it.
        tray.create();
        const QRgba64 rgb = text.rgba64();
        // Four colours of three 16-bit channels each. The row's text colour comes first; the red,
        // yellow and green after it must not sway the result.
        const quint32 colours[12] = {rgb.red(), rgb.green(), rgb.blue(), 0xffff, 0,      0,
                                     0xffff,    0xffff,      0,          0,      0xffff, 0};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, tray.winId(), atom("_NET_SYSTEM_TRAY_COLORS"),
                            XCB_ATOM_CARDINAL, 32, 12, colours);
        // The colours are set before the selection is taken, so whoever finds the owner finds its
        // property as well.
        xcb_set_selection_owner(connection, tray.winId(), selection, XCB_CURRENT_TIME);
        // Runs even when a comparison below fails, so the next row again starts without a tray.
        // The flush is needed because xcb holds requests back in a buffer.
        const auto release = qScopeGuard([&] {
            xcb_set_selection_owner(connection, XCB_NONE, selection, XCB_CURRENT_TIME);
            xcb_flush(connection);
        });
        QCOMPARE(TrayIcon::xembedPanel(), panel);
        QCOMPARE(TrayIcon::styleFor(TrayIcon::xembedPanel()),
                 panel == TrayIcon::Panel::Dark ? TrayIcon::Style::Light : TrayIcon::Style::Dark);
    }

    void labelAndIcon_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("hasLabel");
        QTest::addColumn<bool>("drawsLabel");
        QTest::addColumn<bool>("visible");
        QTest::newRow("GNOME, icon on") << "GNOME" << true << true << true << true;
        QTest::newRow("GNOME, icon off") << "GNOME" << false << true << true << false;
        QTest::newRow("GNOME, icon off, no label") << "GNOME" << false << false << true << true;
        // The desktop's name can be a list split by colons, and GNOME counts in second place too.
        QTest::newRow("Ubuntu, icon off") << "ubuntu:GNOME" << false << true << true << false;
        QTest::newRow("Unity, icon off") << "Unity" << false << true << true << false;
        QTest::newRow("KDE, icon off") << "KDE" << false << true << false << true;
        QTest::newRow("Xfce, icon off") << "XFCE" << false << true << false << true;
        QTest::newRow("Cinnamon, icon off") << "X-Cinnamon" << false << true << false << true;
        QTest::newRow("unknown desktop, icon off") << "" << false << true << false << true;
        QTest::newRow("KDE, icon on") << "KDE" << true << true << false << true;
    }
    void labelAndIcon()
    {
        QFETCH(QString, desktop);
        QFETCH(bool, wanted);
        QFETCH(bool, hasLabel);
        QFETCH(bool, drawsLabel);
        QFETCH(bool, visible);
        QCOMPARE(TrayIcon::hostDrawsLabel(desktop), drawsLabel);
        // The rows follow one rule: the icon goes only if it is unwanted, the host draws the label
        // and there is a label. With any of the three missing it stays, since the item would
        // otherwise be blank or go against the user's choice.
        QCOMPARE(TrayIcon::iconVisible(wanted, drawsLabel, hasLabel), visible);
    }

    // The XEmbed tray's tooltip goes through Qt's rich-text guess: the line must read as typed either way.
    void toolTipShowsTheLineAsTyped_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("figures") << "$2.4k ($310/8) 3.21x";
        QTest::newRow("image tag") << "<img src=\"http://127.0.0.1:9/pixel.png\"> $2.4k";
        QTest::newRow("bold and ampersand") << "<b>Tom & Jerry</b> 3.21x";
        QTest::newRow("entity") << "&lt;b&gt; &amp; $5";
        QTest::newRow("plain ampersand") << "Acme & Sons $2.4k";
        // HTML folds a run of spaces into one, so these have to be protected in the markup.
        QTest::newRow("spaces kept") << "$2.4k   ·  3.21x";
    }
    void toolTipShowsTheLineAsTyped()
    {
        QFETCH(QString, line);
        const QString tip = TrayIcon::toolTip(line);
        // Taken as rich text, so an entity in the line cannot be read as one.
        QVERIFY(Qt::mightBeRichText(tip));
        QVERIFY2(!tip.contains(QLatin1String("<img")) && !tip.contains(QLatin1String("<b>")),
                 qPrintable(tip));
        // Reads the markup back with Qt's own rich-text engine. What it shows must equal the line,
        // so both missing and doubled escaping fail here.
        QTextDocument shown;
        shown.setHtml(tip);
        QCOMPARE(shown.toPlainText(), line);
        // No line gives no tooltip at all, not an empty piece of markup.
        QVERIFY(TrayIcon::toolTip(QString()).isEmpty());
    }

    // The symbolic icon goes into the user's icon theme, where hosts paint it in the panel's colour.
    void installsTheSymbolicIcon()
    {
        QTemporaryDir data;
        const QString path = TrayIcon::themeFile(data.path());
        QCOMPARE(path,
                 data.filePath(QStringLiteral("icons/hicolor/scalable/apps/marlowfin-menubar-symbolic.svg")));
        QVERIFY(TrayIcon::install(data.path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        file.close();
        QCOMPARE(svg, TrayIcon::symbolicSvg());
        // Plasma recolours the text class, GTK any fill; neither touches a fixed white.
        QVERIFY(svg.contains("ColorScheme-Text"));
        QVERIFY(svg.contains("currentColor"));
        QVERIFY(!svg.contains("#ffffff"));

        // Puts other content in the file: install() has to compare or rewrite it, as merely
        // finding a file there would leave the wrong icon.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<svg/>");
        file.close();
        QVERIFY(TrayIcon::install(data.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), TrayIcon::symbolicSvg());

        // A file where the theme folder should be: no icon, and the file is left as it was.
        QTemporaryDir blocked;
        // A plain file named like the folder keeps the path below it from being created, whatever
        // the user's rights.
        QFile obstacle(blocked.filePath(QStringLiteral("icons")));
        QVERIFY(obstacle.open(QIODevice::WriteOnly));
        obstacle.write("mine");
        obstacle.close();
        QVERIFY(!TrayIcon::install(blocked.path()));
        QVERIFY(obstacle.open(QIODevice::ReadOnly));
        QCOMPARE(obstacle.readAll(), QByteArray("mine"));
    }
};

QTEST_MAIN(tst_TrayIcon)
#include "tst_TrayIcon.moc"

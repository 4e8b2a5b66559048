/*
 * Builds real SourceMark items through the QML engine, against a sandbox service, and checks which
 * of the two parts shows: the symbol or the logo. initTestCase() sets up settings, store and
 * shared state once, in that order, since the store takes the settings and the state takes the
 * store. init() and cleanup() give each test row a fresh window, mark() puts an item into it, and
 * part() fetches the item's children for the checks.
 */
#include "SandboxProcess.h"
#include "state/Store.h"
#include "views/AppState.h"
#include "views/ImageCache.h"
#include "views/RemoteImage.h"
#include "views/Symbols.h"
#include "views/Theme.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in as a static plugin; without this import the engine could not resolve
// "import Marlowfin.Views".
Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

// A source row's mark as the table draws it: the channel's symbol without a logo address, the logo
// from the service with one.
class tst_SourceMark : public QObject {
    Q_OBJECT

    SandboxProcess m_sandbox;
    // The service on this computer: logos from the sandbox's own address are the service's.
    QTemporaryDir m_dir;
    // Members are destroyed from last to first, so the window and the engine go before the state,
    // and the state before the store and the settings it rests on. Keep this order when adding
    // members.
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppState> m_state;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    QQuickItem *mark(const QString &rowId, const QString &channel, const QString &logo, const QUrl &url)
    {
        QQmlComponent component(&m_engine);
        component.setData("import Marlowfin.Views\nSourceMark { size: 13 }", QUrl());
        // beginCreate() leaves the item unfinished, so the four properties are in place before
        // completeCreate() runs the completion handlers. A plain create() would finish the item
        // with them still unset.
        auto *item = qobject_cast<QQuickItem *>(component.beginCreate(m_engine.rootContext()));
        if (!item) qFatal("%s", qPrintable(component.errorString()));
        item->setProperty("rowId", rowId);
        item->setProperty("channel", channel);
        item->setProperty("logo", logo);
        item->setProperty("url", url);
        component.completeCreate();
        item->setParentItem(m_window->contentItem());
        // setParentItem() only places the item in the scene; this QObject parent makes the window
        // own it, so the reset in cleanup() deletes both.
        item->setParent(m_window.get());
        return item;
    }

    // Looks the child up by objectName and returns null when there is none, so the names used here
    // have to match those in the QML.
    static QQuickItem *part(QQuickItem *mark, const char *name)
    {
        return mark->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_sandbox.isRunning(), qPrintable(m_sandbox.errorString()));
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        // The store learns the sandbox's address through its settings, so the address is written
        // before the store is built.
        m_settings->setValue(QStringLiteral("serverURL"), m_sandbox.baseUrl().toString());
        m_store = std::make_unique<Store>(Store::Services{m_settings.get()});
        m_state = std::make_unique<AppState>(*m_store);
        AppState::setShared(m_state.get());
    }

    // Takes the shared pointer back while m_state is still alive; the state is destroyed later,
    // with the test object.
    void cleanupTestCase() { AppState::setShared(nullptr); }

    void init()
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(120, 40);
        // The same colour that failedLogoLeavesTheSquareClear() looks for, so a pixel nobody drew
        // on compares equal to it.
        m_window->setColor(Theme::background);
    }

    void cleanup() { m_window.reset(); }

    void symbolWithoutLogo_data()
    {
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("symbol"); // empty: nothing drawn
        QTest::newRow("organic") << "organic"
                                 << ""
                                 << "leaf";
        QTest::newRow("email") << "r1"
                               << "email"
                               << "envelope";
        QTest::newRow("a platform without its logo") << "r1"
                                                     << "facebook"
                                                     << "";
    }
    void symbolWithoutLogo()
    {
        QFETCH(QString, rowId);
        QFETCH(QString, channel);
        QFETCH(QString, symbol);
        QQuickItem *item = mark(rowId, channel, {}, {});
        QCOMPARE(QSizeF(item->width(), item->height()), QSizeF(13, 13));
        QQuickItem *glyph = part(item, "sourceMarkSymbol");
        QCOMPARE(glyph->isVisible(), !symbol.isEmpty());
        QVERIFY(!part(item, "sourceMarkLogo")->isVisible());
        // The glyph is hidden in this case, so its text, colour and size no longer matter.
        if (symbol.isEmpty()) return;
        QCOMPARE(glyph->property("text").toString(), Symbols::glyph(symbol));
        QCOMPARE(glyph->property("color").value<QColor>().rgba(), Theme::muted.rgba());
        QCOMPARE(glyph->property("font").value<QFont>().pixelSize(), 10);
    }

    // A logo replaces the symbol; TikTok's black logo is drawn as a shape in the text colour.
    void logo_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shape");
        QTest::newRow("tiktok") << "tiktok"
                                << "/integrations/logos/tiktok.svg" << true;
        QTest::newRow("facebook") << "facebook"
                                  << "/integrations/logos/facebook.svg" << false;
    }
    void logo()
    {
        QFETCH(QString, logo);
        QFETCH(QString, path);
        QFETCH(bool, shape);
        QQuickItem *item = mark(QStringLiteral("r1"), QStringLiteral("email"), logo, m_sandbox.url(path));
        // The cast gives null both for a missing child and for one of another type, so the check
        // below covers the two.
        auto *image = qobject_cast<RemoteImage *>(part(item, "sourceMarkLogo"));
        QVERIFY(image);
        QVERIFY(image->isVisible());
        QVERIFY(!part(item, "sourceMarkSymbol")->isVisible());
        QCOMPARE(image->templateRendering(), shape);
        QCOMPARE(image->tint().rgba(), Theme::foreground.rgba());
        QCOMPARE(QSizeF(image->width(), image->height()), QSizeF(13, 13));
        // Loading is asynchronous: the part is visible from the start, and ready() turns true only
        // once the image is there, so this polls.
        QTRY_VERIFY(image->ready());
    }

    // While it loads, and when it fails, the square stays empty: no symbol takes its place.
    void failedLogoLeavesTheSquareClear()
    {
        // Connected before mark() creates the item, so that even an immediate failure is counted.
        QSignalSpy finished(&ImageCache::shared(), &ImageCache::finished);
        QQuickItem *item = mark(QStringLiteral("r1"), QStringLiteral("email"), QStringLiteral("facebook"),
                                m_sandbox.url(QStringLiteral("/integrations/logos/nobody.svg")));
        auto *image = qobject_cast<RemoteImage *>(part(item, "sourceMarkLogo"));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!image->ready());
        QVERIFY(!part(item, "sourceMarkSymbol")->isVisible());
        const QImage grabbed = m_window->grabWindow();
        // The mark is 13 by 13 and sits at the window's origin, so at a device pixel ratio of 1
        // these 169 pixels are its whole square. Any trace of a symbol or placeholder would differ
        // from the background.
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x)
                QCOMPARE(grabbed.pixelColor(x, y).rgba(), Theme::background.rgba());
    }
};

QTEST_MAIN(tst_SourceMark)
#include "tst_SourceMark.moc"

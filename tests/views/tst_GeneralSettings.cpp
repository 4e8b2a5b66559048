#include "../support/QuickProbes.h"
#include "FreshStore.h"
#include "analytics/UsageTelemetry.h"
#include "settings/Updater.h"
#include "views/SettingsModel.h"
#include "views/UsageSharing.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

using namespace QuickProbes;

namespace {

// A settings page in a window of its own, on screen as the user sees it.
struct PageOnScreen {
    PageOnScreen(const QByteArray &qml, SettingsModel &model, QSize size)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(size);
        QQmlComponent component(&engine);
        component.setData("import Marlowfin.Views\n" + qml, QUrl());
        page.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{"model", QVariant::fromValue(&model)}})));
        error = component.errorString();
        if (!page) return;
        page->setParentItem(window.contentItem());
        window.show();
    }

    // Declared in this order so the page goes before its window and engine.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> page;
    QString error;
};

} // namespace

// The settings' General tab and its neighbours: where the package manager updates the app the update
// controls are not there at all, and the note says why; the privacy switch has a section of its own.
class tst_GeneralSettings : public QObject {
    Q_OBJECT

private slots:
    void updateControls_data()
    {
        QTest::addColumn<bool>("systemInstall");
        QTest::addColumn<bool>("controlsShown");
        QTest::addColumn<QString>("note");
        QTest::newRow("portable") << false << true << QString();
        QTest::newRow("system install") << true << false << Updater::packageManagerNote;
    }

    void updateControls()
    {
        QFETCH(bool, systemInstall);
        QFETCH(bool, controlsShown);
        QFETCH(QString, note);
        FreshStore fresh;
        UsageTelemetry telemetry({.settings = &fresh.settings});
        UsageSharing sharing(telemetry);
        UsageSharing::setShared(&sharing);
        const auto unshare = qScopeGuard([] { UsageSharing::setShared(nullptr); });
        // This test's program stands in for one the user can replace.
        Updater::Services services;
        services.target = QCoreApplication::applicationFilePath();
        services.systemInstall = systemInstall;
        Updater updater(services);
        SettingsModel model(fresh.store, updater, QLocale(QLocale::English, QLocale::UnitedStates));

        PageOnScreen screen("GeneralSettings { width: 340 }", model, QSize(360, 400));
        QVERIFY2(screen.page, qPrintable(screen.error));
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        QQuickItem *page = screen.page.get();

        for (const QString &name :
             {QStringLiteral("automaticUpdateSwitch"), QStringLiteral("checkForUpdatesButton")}) {
            QQuickItem *control = findAny(page, name);
            QVERIFY2(control, qPrintable(name));
            QCOMPARE(shown(control), controlsShown);
        }
        QQuickItem *noteText = findAny(page, QStringLiteral("updateNote"));
        QVERIFY(noteText);
        QCOMPARE(noteText->property("text").toString(), note);
        QCOMPARE(shown(noteText), !note.isEmpty());
    }

    // The usage statistics switch sits in a "Privacy" section of its own, in the popup's settings page
    // and in the settings window, and the section is not there where the switch could not be.
    void privacySection_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("keyed");
        for (const bool keyed : {true, false}) {
            const char *const key = keyed ? "" : ", no key";
            QTest::addRow("popup%s", key) << QByteArray("GeneralSettings { width: 400; title: \"General\" }")
                                          << QStringLiteral("privacySection") << keyed;
            QTest::addRow("window%s", key) << QByteArray("SettingsView { width: 440; height: 1400 }")
                                           << QStringLiteral("windowPrivacySection") << keyed;
        }
    }

    void privacySection()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, section);
        QFETCH(bool, keyed);
        FreshStore fresh;
        const auto unkey = qScopeGuard([] { qunsetenv(qPrintable(UsageTelemetry::keyVariable)); });
        if (keyed) qputenv(qPrintable(UsageTelemetry::keyVariable), "phc_test");
        UsageTelemetry telemetry({.settings = &fresh.settings});
        telemetry.start(QUrl(QStringLiteral("http://127.0.0.1:9/")));
        UsageSharing sharing(telemetry);
        UsageSharing::setShared(&sharing);
        const auto unshare = qScopeGuard([] { UsageSharing::setShared(nullptr); });
        Updater::Services services;
        services.target = QCoreApplication::applicationFilePath();
        Updater updater(services);
        SettingsModel model(fresh.store, updater, QLocale(QLocale::English, QLocale::UnitedStates));

        PageOnScreen screen(qml, model, QSize(460, 1400));
        QVERIFY2(screen.page, qPrintable(screen.error));
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        QQuickItem *page = screen.page.get();
        QQuickWindow &window = screen.window;

        QQuickItem *privacy = findAny(page, section);
        QVERIFY(privacy);
        QQuickItem *toggle = findAny(page, QStringLiteral("usageSharingSwitch"));
        QVERIFY(toggle);
        QVERIFY(within(toggle, privacy));
        QCOMPARE(shown(privacy), keyed);
        QCOMPARE(shown(toggle), keyed);
        const QStringList texts = shownTexts(page);
        QCOMPARE(texts.contains(QStringLiteral("PRIVACY")), keyed);
        QCOMPARE(texts.contains(QStringLiteral("Share anonymous usage statistics")), keyed);
        QCOMPARE(shownTexts(privacy).filter(QStringLiteral("Off until you switch it on")).size(),
                 keyed ? 1 : 0);
        if (!keyed) return;

        // On screen and working: a click on it switches sharing on.
        QVERIFY(privacy->height() > 0);
        const QPointF middle = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2));
        QVERIFY(window.contentItem()->contains(middle));
        QTest::mouseClick(&window, Qt::LeftButton, {}, middle.toPoint());
        QTRY_VERIFY(telemetry.shareUsageStatistics());
    }
};

QTEST_MAIN(tst_GeneralSettings)
#include "tst_GeneralSettings.moc"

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

namespace {

QQuickItem *find(QQuickItem *root, const QString &name)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem *found = find(child, name)) return found;
    }
    return nullptr;
}

// Shown on screen: it and every item it sits in are visible.
bool shown(const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (!item->isVisible()) return false;
    return true;
}

} // namespace

// The update controls of the settings' General tab: where the package manager updates the app they
// are not there at all, and the note says why.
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

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow window;
        window.resize(360, 400);
        QQmlComponent component(&engine);
        component.setData("import Marlowfin.Views\nGeneralSettings { width: 340 }", QUrl());
        std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{"model", QVariant::fromValue(&model)}})));
        QVERIFY2(page, qPrintable(component.errorString()));
        page->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        for (const QString &name :
             {QStringLiteral("automaticUpdateSwitch"), QStringLiteral("checkForUpdatesButton")}) {
            QQuickItem *control = find(page.get(), name);
            QVERIFY2(control, qPrintable(name));
            QCOMPARE(shown(control), controlsShown);
        }
        QQuickItem *noteText = find(page.get(), QStringLiteral("updateNote"));
        QVERIFY(noteText);
        QCOMPARE(noteText->property("text").toString(), note);
        QCOMPARE(shown(noteText), !note.isEmpty());
    }
};

QTEST_MAIN(tst_GeneralSettings)
#include "tst_GeneralSettings.moc"

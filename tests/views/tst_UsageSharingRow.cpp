/*
 * Loads the real UsageSharingRow from QML into a small window and drives it with mouse clicks and
 * direct calls to UsageTelemetry. init() builds settings, telemetry, sharing object, engine and
 * window afresh for each test, and cleanup() takes down all but the settings. The key variable in
 * the environment and the pointer given to UsageSharing::setShared() are process-wide, so both are
 * reset between tests. A test sets the key before it calls start().
 */
#include "analytics/UsageTelemetry.h"
#include "views/UsageSharing.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

// The usage statistics switch as the settings show it: only where a key is configured, following and
// setting the user's choice.
class tst_UsageSharingRow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<UsageTelemetry> m_telemetry;
    std::unique_ptr<UsageSharing> m_sharing;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    // Creates the row in the window and fails hard with the QML errors if it doesn't load. The
    // visual parent puts it in the scene; the QObject parent makes the window delete it, so
    // callers must not.
    QQuickItem *row()
    {
        QQmlComponent component(m_engine.get());
        component.setData("import Marlowfin.Views\nUsageSharingRow { width: 300 }", QUrl());
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item) qFatal("%s", qPrintable(component.errorString()));
        item->setParentItem(m_window->contentItem());
        item->setParent(m_window.get());
        return item;
    }

private slots:
    void init()
    {
        // A key inherited from the environment would make hiddenWithoutAKey() fail.
        qunsetenv(qPrintable(UsageTelemetry::keyVariable));
        // One file per test function, such as hiddenWithoutAKey.ini, keeps a stored choice from
        // leaking into the next test.
        m_settings = std::make_unique<QSettings>(
            m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction())), QSettings::IniFormat);
        m_telemetry =
            std::make_unique<UsageTelemetry>(UsageTelemetry::Services{.settings = m_settings.get()});
        m_sharing = std::make_unique<UsageSharing>(*m_telemetry);
        // Has to be set before row() loads any QML.
        UsageSharing::setShared(m_sharing.get());
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(320, 60);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Reverse order of creation: the window takes the row with it while the engine and the
        // objects behind it still exist.
        m_window.reset();
        m_engine.reset();
        UsageSharing::setShared(nullptr);
        m_sharing.reset();
        m_telemetry.reset();
        qunsetenv(qPrintable(UsageTelemetry::keyVariable));
    }

    void hiddenWithoutAKey()
    {
        QQuickItem *item = row();
        // Started here, so the missing key is what keeps the row hidden.
        m_telemetry->start(QUrl(QStringLiteral("http://127.0.0.1:9/")));
        QVERIFY(!item->isVisible());
    }

    void appearsOnceAKeyIsConfiguredAndStartsOff()
    {
        qputenv(qPrintable(UsageTelemetry::keyVariable), "phc_test");
        // Created before start(), so the row must react to the change rather than read the state
        // once.
        QQuickItem *item = row();
        QVERIFY(!item->isVisible()); // not started yet
        m_telemetry->start(QUrl(QStringLiteral("http://127.0.0.1:9/")));
        QVERIFY(item->isVisible());
        QVERIFY(!item->property("checked").toBool());
        auto *label = item->findChild<QQuickItem *>(QStringLiteral("usageSharingLabel"));
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), QStringLiteral("Share anonymous usage statistics"));
        QVERIFY(item->height() > 0 && item->height() <= m_window->height());
    }

    void clickSetsTheChoiceAndTheSwitchFollowsIt()
    {
        qputenv(qPrintable(UsageTelemetry::keyVariable), "phc_test");
        m_telemetry->start(QUrl(QStringLiteral("http://127.0.0.1:9/")));
        QQuickItem *item = row();
        // Mouse events take window coordinates, which the scene position matches.
        const QPoint middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();

        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, middle);
        QTRY_VERIFY(m_telemetry->shareUsageStatistics());
        QVERIFY(item->property("checked").toBool());
        QCOMPARE(m_settings->value(UsageTelemetry::shareSetting).toBool(), true);

        // Changed elsewhere, the switch shows it; a click after that still turns it off.
        m_telemetry->setShareUsageStatistics(false);
        // Checked without waiting, so the switch has to follow within the setter call.
        QVERIFY(!item->property("checked").toBool());
        m_telemetry->setShareUsageStatistics(true);
        QVERIFY(item->property("checked").toBool());
        // The switch is on again here, so this click must turn it off, in telemetry and in the
        // stored setting.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, middle);
        QTRY_VERIFY(!m_telemetry->shareUsageStatistics());
        QCOMPARE(m_settings->value(UsageTelemetry::shareSetting).toBool(), false);
    }
};

QTEST_MAIN(tst_UsageSharingRow)
#include "tst_UsageSharingRow.moc"

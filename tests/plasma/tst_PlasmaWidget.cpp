/*
 * Runs the widget's main.qml in a QQuickView on stub Plasma modules, with the tests standing in
 * for Plasma's command runner. A typical test calls load(), takes the pending command from
 * connectedSources, ends it through answer() with chosen output, then checks the text, icon,
 * tooltip and the commands that follow. initTestCase() must come first, since it registers the
 * Plasmoid type and hands it the shared config map. Three tests go beyond this loop: one reads the
 * package's metadata, one installs the package with Plasma's tool, and one runs the widget's
 * command in a real shell.
 */
#include "../support/TestPaths.h"
#include "PlasmoidStub.h"
#include "state/StatusFormat.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Serves as the metadata's Id, the source folder's name and the installed folder's name, so the
// three have to change together.
const QString packageId = QStringLiteral("com.northquay.marlowfin.menubar");

// Encodes the report with StatusFormat itself instead of handwritten JSON, so a change of the
// format reaches these tests as well.
QString json(const StatusReport &report)
{
    return StatusFormat(StatusFormat::Json).text(report) + QLatin1Char('\n');
}

} // namespace

// The panel widget for KDE Plasma, whose tray draws no labels: what it shows for each of the app's
// answers, and what its clicks run.
class tst_PlasmaWidget : public QObject {
    Q_OBJECT
    QQmlPropertyMap config;
    // Null until load() and again after cleanup(). Declared after config, so it is destroyed first
    // and the map outlives the QML that reads it.
    std::unique_ptr<QQuickView> view;

    // Needs a load() that returned true: the helpers below use the root object without checking
    // it.
    QQuickItem *root() const { return view->rootObject(); }
    // findChild() matches on objectName, so the QML has to keep the names looked up in these
    // tests: commands, line, icon and retry.
    QObject *commands() const { return root()->findChild<QObject *>(QStringLiteral("commands")); }
    // A command counts as running for as long as it is listed here.
    QStringList sources() const { return commands()->property("connectedSources").toStringList(); }
    QString shownText() const
    {
        return root()->findChild<QQuickItem *>(QStringLiteral("line"))->property("text").toString();
    }
    // isVisible() is the effective visibility, so an icon inside a hidden parent counts as not
    // shown too.
    bool iconShown() const { return root()->findChild<QQuickItem *>(QStringLiteral("icon"))->isVisible(); }
    PlasmoidStub *plasmoid() const
    {
        // With false no attached object is created on demand: the result is null, not an empty
        // stub, if the QML never used Plasmoid on its root.
        return qobject_cast<PlasmoidStub *>(qmlAttachedPropertiesObject<PlasmoidStub>(root(), false));
    }

    // The status command the widget waits on; empty when none runs.
    QString watching() const
    {
        // Only the watch carries this option, so commands started by clicks are passed over.
        for (const QString &source : sources())
            if (source.contains(QStringLiteral(" --changed-from "))) return source;
        return {};
    }

    // Builds a fresh view and engine for the given launcher. False means that the QML did not load
    // or the window was never exposed; clicks and layout need it exposed.
    bool load(const QString &launcher = QStringLiteral("marlowfin-menubar"))
    {
        // Set before the QML is created, so that its first evaluation already sees the launcher
        // and the first command is built from it.
        config.insert(QStringLiteral("launcher"), launcher);
        view = std::make_unique<QQuickView>();
        // An added import path is searched first, so the stubs win even where the real Plasma
        // modules are installed. It has to be in place before setSource() resolves the imports.
        view->engine()->addImportPath(besideTest(PLASMA_STUBS_DIR));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(QUrl::fromLocalFile(besideTest(PLASMOID_DIR "/contents/ui/main.qml")));
        for (const QQmlError &error : view->errors())
            qWarning().noquote() << error.toString();
        // Checked after the errors are printed, so a failed load leaves its reason in the test
        // log.
        if (view->status() != QQuickView::Ready) return false;
        view->resize(300, 28);
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }

    // The running command `source` ends with this output.
    void answer(const QString &source, const QString &stdout, int exitCode = 0, const QString &stderr = {})
    {
        // Only a running command can end. QVERIFY returns from this helper alone, so after a
        // failure the calling test runs on, already marked as failed.
        QVERIFY(sources().contains(source));
        // The keys are those of Plasma's executable data source. Exit status 0 is a normal exit,
        // not a crash, which also holds for a command that ended with exit code 127.
        const QVariantMap data{{QStringLiteral("exit code"), exitCode},
                               {QStringLiteral("exit status"), 0},
                               {QStringLiteral("stdout"), stdout},
                               {QStringLiteral("stderr"), stderr}};
        // The call is direct, so the widget has handled the output by the time this returns and
        // callers can check the result at once.
        QVERIFY(
            QMetaObject::invokeMethod(commands(), "newData", Q_ARG(QString, source), Q_ARG(QVariant, data)));
    }

    // Aims at the middle of the line, mapped to the scene because mouseClick() takes window
    // coordinates while the line has its own.
    void click(Qt::MouseButton button)
    {
        QQuickItem *line = root()->findChild<QQuickItem *>(QStringLiteral("line"));
        QTest::mouseClick(view.get(), button, {},
                          line->mapToScene(QPointF(line->width() / 2, line->height() / 2)).toPoint());
    }

private slots:
    void initTestCase()
    {
        // The map belongs to this test object and is reused by each view; load() overwrites its
        // launcher.
        PlasmoidStub::config = &config;
        // Uncreatable still allows the attached properties, which is how the QML uses Plasmoid. It
        // must be registered before the first load().
        qmlRegisterUncreatableType<PlasmoidStub>("org.kde.plasma.plasmoid", 2, 0, "Plasmoid",
                                                 QStringLiteral("attached only"));
    }

    // Runs after each data row, so no tooltip, action or running command carries over to the next
    // one.
    void cleanup() { view.reset(); }

    // What Plasma reads to list and load the widget.
    void metadata()
    {
        QFile file(besideTest(PLASMOID_DIR "/metadata.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonObject metadata = QJsonDocument::fromJson(file.readAll(), &error).object();
        // A parse error would otherwise pass as an empty object and show up only as missing values
        // below.
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject plugin = metadata.value(QStringLiteral("KPlugin")).toObject();
        QCOMPARE(plugin.value(QStringLiteral("Id")).toString(), packageId);
        QCOMPARE(QDir(besideTest(PLASMOID_DIR)).dirName(), packageId);
        // Ties the package to the build's version, so raising one without the other fails here.
        QCOMPARE(plugin.value(QStringLiteral("Version")).toString(), QStringLiteral(PROJECT_VERSION));
        QCOMPARE(plugin.value(QStringLiteral("Name")).toString(), QStringLiteral("Marlowfin"));
        QVERIFY(!plugin.value(QStringLiteral("Description")).toString().isEmpty());
        QCOMPARE(metadata.value(QStringLiteral("KPackageStructure")).toString(),
                 QStringLiteral("Plasma/Applet"));
        QVERIFY(
            plugin.value(QStringLiteral("ServiceTypes")).toArray().contains(QStringLiteral("Plasma/Applet")));
        QCOMPARE(metadata.value(QStringLiteral("X-Plasma-API")).toString(),
                 QStringLiteral("declarativeappletscript"));
        const QString script = metadata.value(QStringLiteral("X-Plasma-MainScript")).toString();
        QVERIFY(QFile::exists(besideTest(PLASMOID_DIR "/contents") + u'/' + script));
    }

    // Plasma's own package tool takes the widget, where Plasma is installed.
    void packageToolInstallsIt()
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("kpackagetool5"));
        if (tool.isEmpty()) QSKIP("kpackagetool5 is not installed");
        // One folder stands in for the user's home and the other receives the package, so the tool
        // leaves the real home's data, cache and configuration alone.
        QTemporaryDir home;
        QTemporaryDir root;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(environment);
        // Merged so that the failure message below includes what the tool wrote to stderr.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool,
                      {QStringLiteral("--type"), QStringLiteral("Plasma/Applet"), QStringLiteral("--install"),
                       besideTest(PLASMOID_DIR), QStringLiteral("--packageroot"), root.path()});
        // Also false when the tool could not be started at all.
        QVERIFY(process.waitForFinished(60'000));
        QVERIFY2(process.exitCode() == 0, process.readAll().constData());
        QVERIFY(QFile::exists(root.filePath(packageId + QStringLiteral("/contents/ui/main.qml"))));
        QVERIFY(QFile::exists(root.filePath(packageId + QStringLiteral("/metadata.json"))));
    }

    // The line as the tray's label shows it, the icon beside it where "Show icon" is on, and the figures'
    // details in the tooltip; then the widget waits for the next status after this one.
    void shows_data()
    {
        // Each report lists its text, tooltip details, state, error and icon switch in that order;
        // rows that leave the switch out expect the icon to show.
        QTest::addColumn<StatusReport>("report");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<QString>("tooltip");

        QTest::newRow("ok") << StatusReport{"$2.4k ($310/8) 3.21x",
                                            "Acme\nLast 7 days\nUpdated 9:05 AM",
                                            "ok",
                                            {}}
                            << "$2.4k ($310/8) 3.21x" << true << "Acme\nLast 7 days\nUpdated 9:05 AM";
        QTest::newRow("ok, Show icon off")
            << StatusReport{"$2.4k", "Acme", "ok", {}, false} << "$2.4k" << false << "Acme";
        QTest::newRow("loading") << StatusReport{"\u2026", {}, "loading", {}, false} << "\u2026" << false
                                 << "";
        // Without text the icon shows even though it is switched off, or the panel would hold
        // nothing to see or click.
        QTest::newRow("loading, nothing to show yet")
            << StatusReport{{}, {}, "loading", {}, false} << "" << true << "";
        // The error goes on its own line under the details: "Acme" and the message become
        // "Acme\nCouldn't reach the service".
        QTest::newRow("error") << StatusReport{"\u26A0\uFE0E", "Acme", "error", "Couldn't reach the service"}
                               << "\u26A0\uFE0E" << true << "Acme\nCouldn't reach the service";
        QTest::newRow("error over figures")
            << StatusReport{"$2.4k", "Acme", "error", "Couldn't reach the service", false} << "$2.4k" << false
            << "Acme\nCouldn't reach the service";
        QTest::newRow("signed out") << StatusReport{"Marlowfin", "Not signed in", "signed-out", {}}
                                    << "Marlowfin" << true << "Not signed in";
        QTest::newRow("markup stays text")
            << StatusReport{"<b>R&D</b> $2k", {}, "ok", {}} << "<b>R&D</b> $2k" << true << "";
        // The report has neither text nor details here, so both expected strings are the widget's
        // own.
        QTest::newRow("not running") << StatusReport{{}, {}, "not-running", {}, true} << "Not running" << true
                                     << "Click to start Marlowfin.";
    }

    void shows()
    {
        QFETCH(StatusReport, report);
        QFETCH(QString, text);
        QFETCH(bool, icon);
        QFETCH(QString, tooltip);
        QVERIFY(load());
        const QString first = watching();
        // No status has been seen yet, hence "none" in place of a tag.
        QVERIFY(first.endsWith(
            QStringLiteral("marlowfin-menubar --print-status --format json --changed-from none")));
        answer(first, json(report));

        QCOMPARE(shownText(), text);
        QCOMPARE(iconShown(), icon);
        // 0 is Text.PlainText. Comparing the text alone would not notice markup being rendered, as
        // the property keeps its tags either way.
        QCOMPARE(root()->findChild<QQuickItem *>(QStringLiteral("line"))->property("textFormat").toInt(),
                 int(0));
        QCOMPARE(plasmoid()->toolTipMainText, QStringLiteral("Marlowfin"));
        QCOMPARE(plasmoid()->toolTipSubText, tooltip);
        QCOMPARE(plasmoid()->actions.contains(QStringLiteral("start")), report.state == "not-running");
        // The next run waits for a change from this status: the old one has ended.
        QVERIFY(!sources().contains(first));
        // The tag is worked out here from the report, while the widget has only the JSON to take
        // it from.
        QVERIFY2(watching().endsWith(QStringLiteral(" --changed-from ") + report.tag()),
                 qPrintable(watching()));
        // The panel makes room for the whole line, once laid out.
        const QQmlProperty room(root(), QStringLiteral("Layout.minimumWidth"), qmlContext(root()));
        // implicitWidth is what the text needs, whatever width the panel has given it.
        const qreal line = root()->findChild<QQuickItem *>(QStringLiteral("line"))->implicitWidth();
        QTRY_VERIFY2(room.read().toReal() >= line, qPrintable(QString::number(room.read().toReal())));
    }

    // A command that gives no status (the program missing, or too old to know the option) shows that the
    // app does not answer, and is tried again later rather than at once, in a loop.
    void noAnswer_data()
    {
        QTest::addColumn<QString>("stdout");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderr");
        QTest::addColumn<QString>("tooltip");
        // 127 is the shell's code for a command not found. The tooltip takes stderr without its
        // final newline.
        QTest::newRow("program missing") << "" << 127 << "sh: 1: marlowfin-menubar: not found\n"
                                         << "sh: 1: marlowfin-menubar: not found";
        QTest::newRow("unknown option") << "" << 2 << "Unknown option 'changed-from'.\n"
                                        << "Unknown option 'changed-from'.";
        // The command succeeded and left stderr empty, so the tooltip falls back on a fixed
        // sentence.
        QTest::newRow("not json") << "$2.4k\n"
                                  << 0 << ""
                                  << "Marlowfin did not answer.";
    }

    void noAnswer()
    {
        QFETCH(QString, stdout);
        QFETCH(int, exitCode);
        QFETCH(QString, stderr);
        QFETCH(QString, tooltip);
        QVERIFY(load());
        answer(watching(), stdout, exitCode, stderr);
        QCOMPARE(shownText(), QStringLiteral("Not running"));
        QCOMPARE(plasmoid()->toolTipSubText, tooltip);
        QCOMPARE(watching(), QString());
        QObject *retry = root()->findChild<QObject *>(QStringLiteral("retry"));
        // A running timer shows that the widget has not given up; its interval is in milliseconds,
        // so at least a minute.
        QVERIFY(retry->property("running").toBool());
        QVERIFY(retry->property("interval").toInt() >= 60'000);
    }

    // A click opens or closes the popup, a middle click refreshes; while the app is not running a click
    // starts it. The app outlives the panel's runner, and the launcher keeps its profile.
    void clicks_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("state");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("command");
        // setsid -f forks the program into a session of its own, and the redirections release the
        // runner's pipes, so the command ends while the app lives on.
        QTest::newRow("click") << "marlowfin-menubar"
                               << "ok" << Qt::LeftButton
                               << "setsid -f marlowfin-menubar --toggle </dev/null >/dev/null 2>&1";
        QTest::newRow("click, signed out")
            << "marlowfin-menubar"
            << "signed-out" << Qt::LeftButton
            << "setsid -f marlowfin-menubar --toggle </dev/null >/dev/null 2>&1";
        QTest::newRow("middle click") << "marlowfin-menubar"
                                      << "ok" << Qt::MiddleButton << "marlowfin-menubar --refresh";
        QTest::newRow("click, not running")
            << "marlowfin-menubar"
            << "not-running" << Qt::LeftButton << "setsid -f marlowfin-menubar </dev/null >/dev/null 2>&1";
        // An empty command means that the click must run nothing.
        QTest::newRow("middle click, not running") << "marlowfin-menubar"
                                                   << "not-running" << Qt::MiddleButton << "";
        // The launcher's own options stay in front of the one the click adds.
        QTest::newRow("demo") << "marlowfin-menubar --demo"
                              << "ok" << Qt::LeftButton
                              << "setsid -f marlowfin-menubar --demo --toggle </dev/null >/dev/null 2>&1";
    }

    void clicks()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, state);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, command);
        QVERIFY(load(launcher));
        QVERIFY(watching().contains(launcher + QStringLiteral(" --print-status")));
        answer(watching(), json(StatusReport{QStringLiteral("$2.4k"), {}, state, {}}));
        // Taken after the answer, so it already holds the next watch; what is left after
        // subtracting it was started by the click.
        const QStringList before = sources();
        click(button);
        QStringList ran = sources();
        for (const QString &source : before)
            ran.removeOne(source);
        if (command.isEmpty()) {
            QCOMPARE(ran, QStringList());
            return;
        }
        QCOMPARE(ran.size(), 1);
        // The leading space lets the widget put something before the command, yet keeps the match
        // from starting in the middle of a word.
        QVERIFY2(ran.first().endsWith(QLatin1Char(' ') + command), qPrintable(ran.first()));
        // Once it ended, the same click runs it again.
        answer(ran.first(), {});
        click(button);
        QTRY_COMPARE(sources().size(), before.size() + 1);
    }

    // The command the widget waits on, run as Plasma runs it, against the program itself: with no app
    // running, the widget says so.
    void watchCommandReachesTheProgram()
    {
        QVERIFY(load(besideTest(MENUBAR_EXECUTABLE)));
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("runtime")));
        // The XDG specification wants the runtime folder accessible to its owner only.
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        QProcess shell;
        shell.setProcessEnvironment(environment);
        const QString command = watching();
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        // The program has to end by itself, although no app is there to report a change.
        QVERIFY(shell.waitForFinished(30'000));
        answer(command, QString::fromUtf8(shell.readAllStandardOutput()), shell.exitCode(),
               QString::fromUtf8(shell.readAllStandardError()));
        QCOMPARE(shownText(), QStringLiteral("Not running"));
        // Tells a real status from a failed command: both show "Not running", but a failure would
        // put its stderr or "Marlowfin did not answer." here.
        QCOMPARE(plasmoid()->toolTipSubText, QStringLiteral("Click to start Marlowfin."));
        // The widget goes on watching from this status, which is how it can notice the app
        // starting later.
        QVERIFY(watching().contains(QStringLiteral(" --changed-from ") +
                                    StatusReport{{}, {}, QStringLiteral("not-running"), {}}.tag()));
    }
};

QTEST_MAIN(tst_PlasmaWidget)
#include "tst_PlasmaWidget.moc"

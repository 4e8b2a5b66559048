#include "state/Store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// Headless mode for scripts and tiling bars: the status line as the tray item would show it.
int printStatus()
{
    Store &store = Store::shared();
    const auto print = [&store] {
        QTextStream(stdout) << store.title() << Qt::endl;
        QCoreApplication::exit(0);
    };
    if (!store.restoring()) {
        print();
    } else {
        QObject::connect(&store, &Store::restoringChanged, &store, print, Qt::SingleShotConnection);
    }
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("marlowfin-menubar"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Marlowfin's dashboard in the system tray."));
    parser.addHelpOption();
    const QCommandLineOption printStatusOption(QStringLiteral("print-status"),
                                               QStringLiteral("Print the status line and exit."));
    parser.addOption(printStatusOption);
    parser.process(app);

    if (parser.isSet(printStatusOption))
        return printStatus();

    QTextStream(stderr) << "The tray app is not available yet; use --print-status." << Qt::endl;
    return 2;
}

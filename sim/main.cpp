/*
 * Runs a device simulator: it loads a site file, applies command-line overrides, starts the site
 * and serves it from the Qt event loop until a signal arrives. The steps depend on each other: the
 * namespace check comes before the site is loaded or started, the overrides need the loaded site,
 * and the record file is opened before the site starts. A signal handler writes one byte to a
 * socket pair whose read end makes the event loop quit, so main returns normally and its objects
 * are destroyed.
 */
#include "simsite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Shared with onSignal, which has no parameter to carry it: index 0 is read by the event loop,
// index 1 is written by the handler.
int aiSignalPipe[2] = {-1, -1};

void onSignal(int)
{
    // A handler may only make async-signal-safe calls; write is one, while quitting the Qt loop
    // from here is not.
    const char c = 1;
    [[maybe_unused]] const ssize_t i = ::write(aiSignalPipe[1], &c, 1);
}

// The simulator binds port 9000 and adds addresses: it belongs inside a named network namespace
// (a site's device side, /run/netns/NAME), never on the machine's own network.
bool insideNamedNamespace()
{
    struct stat self
    {
    };
    // If the process's own namespace cannot be examined the answer is no, and main refuses to run.
    if (stat("/proc/self/ns/net", &self) != 0)
        return false;
    const QDir dir(QStringLiteral("/run/netns"));
    for (const QString& sName : dir.entryList(QDir::Files | QDir::System)) {
        struct stat named
        {
        };
        // Two paths lead to the same namespace when inode and device number both match; an inode
        // alone is unique only within one device.
        if (stat(QFile::encodeName(dir.filePath(sName)).constData(), &named) == 0 && named.st_ino == self.st_ino &&
            named.st_dev == self.st_dev)
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lorimet-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays the devices of a site file on UDP port 9000."));
    parser.addHelpOption();
    const QCommandLineOption siteOption(QStringLiteral("site"), QStringLiteral("Site file (JSON)."),
                                        QStringLiteral("file"));
    const QCommandLineOption recordOption(QStringLiteral("record"),
                                          QStringLiteral("Append one line per received datagram to this file."),
                                          QStringLiteral("file"));
    parser.addOption(siteOption);
    parser.addOption(recordOption);
    // Options over the site file's own values, applied in this order once it is loaded.
    struct SiteOption
    {
        QCommandLineOption option;
        std::function<bool(SimSite& site, const QString& sValue, QString* pError)> apply;
    };
    const std::vector<SiteOption> vecSiteOptions{
        {{QStringLiteral("loss-to"), QStringLiteral("Percentage of datagrams lost on the way to each device."),
          QStringLiteral("percent")},
         [](SimSite& site, const QString& sValue, QString* pError) {
             return site.setLoss(QStringLiteral("lossToDevices"), sValue, pError);
         }},
        {{QStringLiteral("loss-from"), QStringLiteral("Percentage of datagrams lost on the way from each device."),
          QStringLiteral("percent")},
         [](SimSite& site, const QString& sValue, QString* pError) {
             return site.setLoss(QStringLiteral("lossFromDevices"), sValue, pError);
         }},
        {{QStringLiteral("seed"), QStringLiteral("Seed of the loss: the same seed loses the same datagrams."),
          QStringLiteral("number")},
         [](SimSite& site, const QString& sValue, QString* pError) {
             bool bOk = false;
             // toUInt fails on a negative number, on other text and above 4294967295, so such
             // seeds are rejected rather than wrapped.
             const uint iSeed = sValue.toUInt(&bOk);
             if (!bOk) {
                 *pError = QStringLiteral("--seed takes a number 0 .. 4294967295");
                 return false;
             }
             site.setSeed(iSeed);
             return true;
         }},
    };
    for (const SiteOption& entry : vecSiteOptions)
        parser.addOption(entry.option);
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet(siteOption)) {
        err << "lorimet-sim: --site FILE is missing\n";
        return 2;
    }
    if (!insideNamedNamespace()) {
        err << "lorimet-sim: refusing to run in the machine's own network namespace; "
               "start it on a site's device side (scripts/site exec NAME dev ...)\n";
        return 2;
    }

    SimSite site;
    QString sError;
    if (!site.load(parser.value(siteOption), &sError)) {
        err << "lorimet-sim: " << sError << '\n';
        return 1;
    }
    for (const SiteOption& entry : vecSiteOptions) {
        if (parser.isSet(entry.option) && !entry.apply(site, parser.value(entry.option), &sError)) {
            err << "lorimet-sim: " << sError << '\n';
            return 2;
        }
    }
    // The order of evaluation matters: start runs only if no record file was asked for or it has
    // been opened.
    if ((parser.isSet(recordOption) && !site.openRecord(parser.value(recordOption), &sError)) || !site.start(&sError)) {
        err << "lorimet-sim: " << sError << '\n';
        return 1;
    }

    // SIGTERM and SIGINT end the event loop, so the device addresses are removed on the way out.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, aiSignalPipe) != 0)
        return 1;
    QSocketNotifier signalNotifier(aiSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // The handlers go in after the socket pair exists, so they never write to descriptor -1.
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // A write to a closed pipe then returns an error instead of killing the process before its
    // cleanup.
    std::signal(SIGPIPE, SIG_IGN);

    site.listenToCommands();
    QTextStream out(stdout);
    out << "ready " << site.deviceCount() << '\n';
    // Flushed at once, since the stream would otherwise hold the line while exec blocks and a
    // waiting script would not see it.
    out.flush();
    return app.exec();
}

/*
 * Carries one run from reading the settings to the exit code. run() does the blocking preparation,
 * then enters an event loop in which each stage starts the next through a callback: search or
 * named addresses, startTargets(), fetchTargets(), then the command's afterFetch(). Without a
 * command the run is a search followed by a listing. m_lstTargets is the state shared with the
 * commands, which pick devices from it by index for further runQueued() steps. The loop ends only
 * through finishWith(), so every path through the callbacks has to reach it.
 */
#include "fleetrunner.h"

#include "appsettings.h"
#include "devicelink.h"
#include "devicesearch.h"
#include "fleetcommand.h"
#include "fleetoutput.h"
#include "globaldata.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "sessionqueue.h"

#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QMap>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

// Keeps references to both streams, so they must outlive the runner, while the options are copied.
// A null m_pCommand is a valid state: it makes run() search and list.
FleetRunner::FleetRunner(const FleetOptions& options, const QString& sFolder, QTextStream& out, QTextStream& err,
                         QObject* pParent)
    : QObject(pParent), m_options(options), m_sFolder(sFolder), m_out(out), m_err(err),
      m_pCommand(FleetCommand::create(options.m_command))
{
    m_texts.fillStandard();
}

// Defined here and not in the header because the unique_ptr needs the complete FleetCommand to
// delete it, and the header only declares that class.
FleetRunner::~FleetRunner() = default;

DeviceSession::Timing FleetRunner::timing(const SettingsTable::Values& settings, const FleetOptions& options)
{
    DeviceSession::Timing timing;
    timing.iIdentifyMs = options.m_iTimeoutMs;
    timing.iReadTimeoutMs = settings.iReadTimeout;
    timing.iAckTimeoutMs = settings.iAckTimeout;
    timing.iReconnectMs = settings.iReconnect;
    timing.iMaxReconnect = settings.iMaxReconnect;
    return timing;
}

// Flushes first, then asks the loop to end with the code, which becomes the return value of run().
// exit() does not leave the calling function, so callers must return themselves. Before the loop
// exists this only stores the code and flushes.
void FleetRunner::finishWith(ExitCode code)
{
    m_exitCode = code;
    m_out.flush();
    m_err.flush();
    if (m_pLoop)
        m_pLoop->exit(static_cast<int>(code));
}

int FleetRunner::run()
{
    m_settings = SettingsTable::read(AppSettings(QDir(m_sFolder).filePath(QStringLiteral("settings.ini"))));
    // Complaints about the settings are logged and shown but do not stop the run.
    for (const SettingsTable::Complaint& complaint : qAsConst(m_settings.lstComplaints)) {
        GlobalData::log(complaint.logLine());
        m_err << complaint.text() << "\n";
    }
    m_err.flush();
    m_timing = timing(m_settings, m_options);

    // Comes before the port is bound, so input the command rejects ends the run without opening
    // the link.
    if (m_pCommand && !m_pCommand->prepare(*this)) {
        m_err.flush();
        return static_cast<int>(ExitCode::BadInput);
    }

    m_pLink = new DeviceLink(this);
    QString sError;
    if (!m_pLink->bind(&sError)) {
        m_err << "lorimet-cli: UDP port " << Protocol::kPort
              << " is in use: another Lorimet or lorimet-cli is already running on this computer.\n"
              << "Close it and try again. (" << sError << ")\n";
        m_err.flush();
        return static_cast<int>(ExitCode::SomeFailed);
    }

    QEventLoop loop;
    m_pLoop = &loop;
    // Deferred until exec() is running. Some paths finish at once, such as a malformed range, and
    // an exit() called before exec() would be lost, leaving the loop waiting for good.
    QTimer::singleShot(0, this, [this]() {
        if (!m_pCommand) {
            startSearch([this]() { listFound(); });
            return;
        }
        if (m_options.m_bFromSearch) {
            startSearch([this]() {
                const QStringList lstIps = foundOfType();
                if (lstIps.isEmpty()) {
                    m_err << "lorimet-cli: the search found no device to work on.\n";
                    finishWith(ExitCode::SomeFailed);
                    return;
                }
                startTargets(lstIps);
            });
            return;
        }
        startTargets(m_options.m_lstAddresses);
    });
    const int iCode = loop.exec();
    // The loop lives on this function's stack; clearing the pointer keeps a later finishWith()
    // from using a destroyed object.
    m_pLoop = nullptr;
    return iCode;
}

void FleetRunner::listFound()
{
    QList<FleetOutput::DeviceRow> lstRows;
    for (const QString& sIp : foundOfType())
        lstRows << FleetOutput::deviceRow(*m_pLink->handler(sIp));
    std::sort(lstRows.begin(), lstRows.end(), [](const auto& a, const auto& b) {
        return QHostAddress(a.sAddress).toIPv4Address() < QHostAddress(b.sAddress).toIPv4Address();
    });
    if (m_options.m_sFormat == QLatin1String("csv"))
        m_out << FleetOutput::devicesCsv(lstRows);
    else if (m_options.m_sFormat == QLatin1String("json"))
        m_out << FleetOutput::devicesJson(lstRows);
    else
        m_out << FleetOutput::devicesTable(lstRows);
    // The count goes to the error stream, so redirected CSV or JSON stays parseable. Finding
    // nothing still counts as AllDone here, unlike a command that takes its targets from the
    // search.
    m_err << lstRows.size() << (lstRows.size() == 1 ? " device" : " devices") << " found.\n";
    finishWith(ExitCode::AllDone);
}

// An empty type lets every device through. Otherwise the ID must match as a whole and the name
// only from its start, both ignoring case.
QStringList FleetRunner::foundOfType() const
{
    QStringList lstIps;
    for (const QString& sIp : m_pLink->addresses()) {
        const ProtoHandlerBase* pHandler = m_pLink->handler(sIp);
        // A type ID as the devices send it, or the start of the type's name ("Kestrel").
        if (m_options.m_sType.isEmpty() || pHandler->m_sTypeId.compare(m_options.m_sType, Qt::CaseInsensitive) == 0 ||
            pHandler->m_sTypeText.startsWith(m_options.m_sType, Qt::CaseInsensitive))
            lstIps << sIp;
    }
    return lstIps;
}

// Returns right after starting; next runs when the search reports its end. It is not called when
// the range is malformed, because the run is then already finished.
void FleetRunner::startSearch(const std::function<void()>& next)
{
    DeviceSearch::Options options;
    options.lstDirect = m_settings.lstIpList;
    for (const QString& sIp : m_options.m_lstSearchIps) {
        // An address given both in the settings and with --ip is listed once.
        if (!options.lstDirect.contains(sIp))
            options.lstDirect << sIp;
    }
    if (!m_options.m_sRange.isEmpty()) {
        const QStringList lstRange =
            DeviceSearch::expandRange(m_options.m_sRange, m_settings.iMinVal, m_settings.iMaxVal);
        // An empty expansion is taken as a wrong form and ends the run before any search object is
        // created.
        if (lstRange.isEmpty()) {
            m_err << "lorimet-cli: --range takes the form 192.168.0.*\n";
            finishWith(ExitCode::BadInput);
            return;
        }
        options.lstDirect << lstRange;
    }
    // Either source is enough to limit the broadcasts; the command line cannot switch off what the
    // settings turn on.
    options.bLimited = m_options.m_bLimited || m_settings.bLimitedBroadcasts;
    options.iSettleMs = m_options.m_iTimeoutMs;
    options.iMaxPasses = m_options.m_iPasses;
    auto* pSearch = new DeviceSearch(m_pLink, options, this);
    // Connected before start(), so the end of the search cannot be missed however early it comes.
    connect(pSearch, &DeviceSearch::finished, this, next);
    m_err << "Searching";
    if (!options.lstDirect.isEmpty())
        m_err << " (and asking " << options.lstDirect.size() << " addresses directly)";
    m_err << "...\n";
    m_err.flush();
    pSearch->start();
}

// Lets the command look at the target addresses first. When beforeFetch() returns false nothing
// more is started here, so the command must have ended the run itself or the loop would go on.
// Through lstAsk it can name further addresses to be identified before the fetch.
void FleetRunner::startTargets(const QStringList& lstIps)
{
    QStringList lstAsk;
    if (!m_pCommand->beforeFetch(*this, lstIps, &lstAsk))
        return;
    // Targets are dropped from the extra addresses because their own sessions identify them during
    // the fetch.
    lstAsk.erase(
        std::remove_if(lstAsk.begin(), lstAsk.end(), [&lstIps](const QString& sIp) { return lstIps.contains(sIp); }),
        lstAsk.end());
    if (!lstAsk.isEmpty() && !m_pLink->handler(lstAsk.first())) {
        DeviceSearch::Options options;
        options.lstDirect = lstAsk;
        // This search only asks the listed addresses directly. Its result is not checked here:
        // fetchTargets() follows whether or not anything answered.
        options.bBroadcast = false;
        options.iSettleMs = m_options.m_iTimeoutMs;
        auto* pProbe = new DeviceSearch(m_pLink, options, this);
        connect(pProbe, &DeviceSearch::finished, this, [this, lstIps]() { fetchTargets(lstIps); });
        pProbe->start();
        return;
    }
    fetchTargets(lstIps);
}

// Creates one session per address and reads them all through the queue. The sessions belong to the
// runner and stay alive after the fetch, so the command can use them for its next step.
void FleetRunner::fetchTargets(const QStringList& lstIps)
{
    QList<int> lstIndexes;
    for (const QString& sIp : lstIps) {
        FleetTarget target;
        target.m_pSession = new DeviceSession(m_pLink, sIp, m_timing, this);
        DeviceSession::Options options;
        options.iRetries = m_options.m_iRetries;
        options.bReadBackLostAck = true;
        target.m_pSession->setOptions(options);
        // The size before the append is the index the new target is about to get: 0 for the first,
        // 1 for the second.
        lstIndexes << m_lstTargets.size();
        m_lstTargets << target;
    }
    runQueued(
        lstIndexes, [](DeviceSession* pSession) { pSession->fetch(); }, QStringLiteral("read"),
        [this]() {
            // After a fetch, Pending means the read went well and the session has no final outcome
            // yet. Only sessions that already ended hand theirs to the target; the others are left
            // for the command to decide in afterFetch().
            for (FleetTarget& target : m_lstTargets) {
                if (target.m_pSession->outcome() != DeviceSession::Outcome::Pending)
                    target.takeOutcome();
            }
            m_pCommand->afterFetch(*this);
        });
}

void FleetRunner::runQueued(const QList<int>& lstIndexes, const std::function<void(DeviceSession*)>& start,
                            const QString& sWhat, const std::function<void()>& done)
{
    // With nothing to do, done runs immediately, before this function returns; otherwise it runs
    // later from the event loop.
    if (lstIndexes.isEmpty()) {
        done();
        return;
    }
    auto* pQueue = new SessionQueue(m_options.m_iParallel, this);
    QList<DeviceSession*> lstSessions;
    for (int iIndex : lstIndexes) {
        lstSessions << m_lstTargets.at(iIndex).m_pSession;
        pQueue->addSession(lstSessions.last(), start);
    }
    // iJob counts the jobs of this queue and is not an index into m_lstTargets: with lstIndexes 2
    // and 5, job 1 is target 5. lstSessions, filled in the same order as the queue, makes the
    // translation, and is captured by value because this function has returned by the time jobs
    // finish.
    connect(pQueue, &SessionQueue::jobFinished, this, [this, pQueue, lstSessions, sWhat](int iJob) {
        const DeviceSession* pSession = lstSessions.at(iJob);
        const DeviceSession::Outcome outcome = pSession->outcome();
        m_err << "[" << pQueue->finishedCount() << "/" << pQueue->total() << "] " << sWhat << " "
              << pSession->requestedIp() << ": "
              << (outcome == DeviceSession::Outcome::Pending ? QStringLiteral("ok")
                                                             : DeviceSession::outcomeText(outcome))
              << "\n";
        m_err.flush();
    });
    connect(pQueue, &SessionQueue::finished, this, [pQueue, done]() {
        // Deleted later and not at once, since the queue is still emitting the signal that called
        // this. done may start another queue meanwhile.
        pQueue->deleteLater();
        done();
    });
    pQueue->start();
}

// False for an empty target list. Which results count as success is decided by
// FleetTarget::isSuccess() alone.
bool FleetRunner::anyFailed() const
{
    return std::any_of(m_lstTargets.cbegin(), m_lstTargets.cend(),
                       [](const FleetTarget& target) { return !FleetTarget::isSuccess(target.m_result); });
}

// Prints one row per target in the order they were added, then a line of counts per result.
void FleetRunner::printSummary(QTextStream& stream)
{
    using Result = FleetTarget::Result;
    QList<FleetOutput::ResultRow> lstRows;
    QMap<Result, int> mapCounts;
    for (const FleetTarget& target : qAsConst(m_lstTargets)) {
        lstRows << FleetOutput::ResultRow{target.m_pSession->requestedIp(), target.type(),
                                          FleetTarget::resultName(target.m_result), target.m_sDetail};
        ++mapCounts[target.m_result];
    }
    stream << "\n" << FleetOutput::resultsTable(lstRows);
    QStringList lstCounts;
    // The list fixes the order of the counts. Results that did not occur are left out, except
    // Done: with three refused devices the line shows 0 for Done and 3 for Refused.
    for (const Result result : {Result::Done, Result::DoneAckLost, Result::WouldChange, Result::Unchanged,
                                Result::Refused, Result::NoAnswer, Result::Failed}) {
        if (mapCounts.value(result) > 0 || result == Result::Done)
            lstCounts << QStringLiteral("%1 %2").arg(mapCounts.value(result)).arg(FleetTarget::resultName(result));
    }
    stream << lstCounts.join(QStringLiteral(", ")) << "\n";
    stream.flush();
}

// The summary is written before finishWith() flushes and ends the loop. A single failed target is
// enough for SomeFailed, however many others succeeded.
void FleetRunner::finishWithSummary(QTextStream& stream)
{
    printSummary(stream);
    finishWith(anyFailed() ? ExitCode::SomeFailed : ExitCode::AllDone);
}

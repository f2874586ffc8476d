// The command line's two paths through a large site, each against a bare reader of the same
// datagrams from the same simulated site, in the same run: the search (identification replies
// becoming handlers in DeviceLink) and the fleet read (DeviceSession fetching configurations a
// bounded number at a time). Figures are ratios to the bare reader, never absolute times.
//
// ctest runs 100 devices, three rounds, and fails only when even the best round's CPU ratio is far
// beyond any loaded machine.
// By hand, with larger figures:
//   export LORIMET_BUILD_DIR=$PWD/build LORIMET_SOURCE_DIR=$PWD
//   LORIMET_BENCH_DEVICES=3000 LORIMET_BENCH_ROUNDS=5 scripts/site run -- build/tst_fleetbench
// Figures are medians over the rounds; LORIMET_BENCH_VERBOSE lists the longest blocks.
#include "benchprobe.h"
#include "datagrams.h"
#include "devicelink.h"
#include "devicesearch.h"
#include "devicesession.h"
#include "protohandlerbase.h"
#include "testnetwork.h"
#include "testsite.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <functional>

#include <time.h>

namespace {
using namespace Bench;
using Probe = BlockProbe<QCoreApplication>;
const QHostAddress kHost(QStringLiteral("192.168.0.10"));
const QHostAddress kSubnetBroadcast(QStringLiteral("192.168.0.255"));
constexpr quint16 kPort = 9000;
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
constexpr int kSettleMs = 500;
// A loaded machine may hold the simulator's replies past the measured passes: the rest are
// awaited this long more, and the time to all of them still counts.
constexpr int kLateRepliesMs = 30000;
// lorimet-cli's own: a request without answer is asked again this often.
constexpr int kCliRetries = 3;
// Far above what a loaded machine gives at the ctest size: only a path that has gone wrong
// (a per-datagram cost that grows with the site) gets there.
constexpr double kRatioLimit = 20.0;

// The simulator runs in a process of its own: this is the link's work alone, which waiting
// for a slow site would hide in the elapsed time.
qint64 cpuNs()
{
    return clockNs(CLOCK_PROCESS_CPUTIME_ID);
}

// Runs pLoop until something quits it, or until the deadline (false then). Nothing polls in
// between: a polling wait would be measured as the link's CPU.
bool runLoop(QEventLoop* pLoop, int iTimeoutMs)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, pLoop, [pLoop]() { pLoop->exit(1); });
    deadline.start(iTimeoutMs);
    return pLoop->exec() == 0;
}

struct Figures
{
    qint64 iAllNs = -1; // until the last of the N devices was found or read
    qint64 iCpuNs = 0;
    qint64 iBlockNs = 0;
    qint64 iSecondPassBlockNs = 0; // search only: the replies to "(CB)(ID:?)", every device known
};

qint64 medianOf(const QList<Figures>& lstFigures, qint64 Figures::*pField)
{
    QList<qint64> lst;
    for (const Figures& figures : lstFigures)
        lst << figures.*pField;
    std::sort(lst.begin(), lst.end());
    return lst.at(lst.size() / 2);
}

// The median of the rounds' own ratios: a round's pair met the same load of the machine.
double medianRatio(const QList<Figures>& lstPath, const QList<Figures>& lstBare, qint64 Figures::*pField)
{
    QList<double> lst;
    for (int i = 0; i < lstPath.size(); ++i)
        lst << double(lstPath.at(i).*pField) / double(qMax<qint64>(lstBare.at(i).*pField, 1));
    std::sort(lst.begin(), lst.end());
    return lst.at(lst.size() / 2);
}

QSet<QString> toSet(const QStringList& lst)
{
    return QSet<QString>(lst.cbegin(), lst.cend());
}
} // namespace

class TstFleetBench : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void search();
    void read_data();
    void read();

private:
    void bareSearch(Figures* pFigures);
    void linkSearch(Figures* pFigures);
    void bareRead(int iBound, Figures* pFigures);
    void sessionRead(int iBound, bool bSearchFirst, Figures* pFigures);
    bool searchInto(DeviceLink* pLink);
    void report(const char* pWhat, const QList<Figures>& lstPath, const QList<Figures>& lstBare);

    int m_iDevices = 100;
    int m_iRounds = 3;
    TestSite m_site;
    QStringList m_lstDevices; // every device the site has, as the bare search heard them
};

void TstFleetBench::initTestCase()
{
    TestNetwork::requirePrivateSite();
    bool bOk = false;
    const int iDevices = qEnvironmentVariableIntValue("LORIMET_BENCH_DEVICES", &bOk);
    if (bOk && iDevices > 0)
        m_iDevices = iDevices;
    const int iRounds = qEnvironmentVariableIntValue("LORIMET_BENCH_ROUNDS", &bOk);
    if (bOk && iRounds > 0)
        m_iRounds = iRounds;
    // One site for every row: adding and removing thousands of addresses takes longer than the rows.
    QVERIFY2(m_site.start(siteJson(m_iDevices, 0), 180000), qPrintable(m_site.errorString()));
}

void TstFleetBench::report(const char* pWhat, const QList<Figures>& lstPath, const QList<Figures>& lstBare)
{
    const double dRatio = medianRatio(lstPath, lstBare, &Figures::iAllNs);
    qInfo().noquote() << QString::asprintf(
        "N=%d, %s (median of %d): all after %.1f ms, bare reader %.1f ms, ratio %.2f; CPU %.1f ms vs %.1f ms, "
        "ratio %.2f; longest block %.2f ms (bare %.2f ms)",
        m_iDevices, pWhat, m_iRounds, ms(medianOf(lstPath, &Figures::iAllNs)), ms(medianOf(lstBare, &Figures::iAllNs)),
        dRatio, ms(medianOf(lstPath, &Figures::iCpuNs)), ms(medianOf(lstBare, &Figures::iCpuNs)),
        medianRatio(lstPath, lstBare, &Figures::iCpuNs), ms(medianOf(lstPath, &Figures::iBlockNs)),
        ms(medianOf(lstBare, &Figures::iBlockNs)));
    if (qEnvironmentVariableIsSet("LORIMET_BENCH_VERBOSE"))
        qInfo().noquote() << probe<QCoreApplication>()->longestBlocks(8).join(QLatin1String("\n"));
    // Elapsed time waits on the simulator and the machine (a reply that misses the first pass waits
    // a second for the next); the process's own CPU time is what a per-datagram cost raises.
    // A busy machine spoils single rounds; a cost of the path spoils every one: the best round counts.
    double dBestCpuRatio = kRatioLimit * 1000;
    for (int i = 0; i < lstPath.size(); ++i)
        dBestCpuRatio =
            qMin(dBestCpuRatio, double(lstPath.at(i).iCpuNs) / double(qMax<qint64>(lstBare.at(i).iCpuNs, 1)));
    QVERIFY2(dBestCpuRatio < kRatioLimit,
             qPrintable(QStringLiteral("CPU ratio of the best round %1").arg(dBestCpuRatio)));
}

// Both broadcast passes, as DeviceSearch sends them, rounds taking turns with the bare reader.
void TstFleetBench::search()
{
    QList<Figures> lstBare;
    QList<Figures> lstLink;
    if (!takeTurns(
            m_iRounds, &lstBare, &lstLink, [this](Figures* pFigures) { bareSearch(pFigures); },
            [this](Figures* pFigures) { linkSearch(pFigures); }))
        return;
    report("search", lstLink, lstBare);
    qInfo().noquote() << QString::asprintf("N=%d, search, second pass: longest block %.2f ms (bare %.2f ms)",
                                           m_iDevices, ms(medianOf(lstLink, &Figures::iSecondPassBlockNs)),
                                           ms(medianOf(lstBare, &Figures::iSecondPassBlockNs)));
}

// What any program must do at least: read and parse every identification reply of both passes.
void TstFleetBench::bareSearch(Figures* pFigures)
{
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::AnyIPv4, kPort, QAbstractSocket::DontShareAddress));
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    QSet<QString> setSenders;
    qint64 iStartNs = 0;
    connect(&socket, &QUdpSocket::readyRead, this, [&]() {
        while (socket.hasPendingDatagrams()) {
            QHostAddress sender;
            const QByteArray ba = readDatagram(&socket, &sender);
            Protocol::IdentificationReply reply;
            if (sender == kHost || !Protocol::parseIdentificationReply(ba, &reply))
                continue;
            setSenders.insert(sender.toString());
            if (pFigures->iAllNs < 0 && setSenders.size() == m_iDevices)
                pFigures->iAllNs = nowNs() - iStartNs;
        }
    });

    probe<QCoreApplication>()->record(true);
    const qint64 iCpuStart = cpuNs();
    iStartNs = nowNs();
    socket.writeDatagram(Protocol::identificationRequest(), kSubnetBroadcast, kPort);
    QTimer::singleShot(DeviceSearch::kSecondPassDelayMs, Qt::PreciseTimer, &socket, [&socket]() {
        socket.writeDatagram(Protocol::identificationRequestBroadcast(), kSubnetBroadcast, kPort);
    });
    runLoopFor(iStartNs + qint64(DeviceSearch::kSecondPassDelayMs + kSettleMs) * 1000000);
    pFigures->iCpuNs = cpuNs() - iCpuStart;
    probe<QCoreApplication>()->record(false);
    const qint64 iPassTwoNs = iStartNs + qint64(DeviceSearch::kSecondPassDelayMs) * 1000000;
    pFigures->iBlockNs = probe<QCoreApplication>()->longest(iStartNs, iPassTwoNs);
    pFigures->iSecondPassBlockNs = probe<QCoreApplication>()->longest(iPassTwoNs, nowNs());
    if (pFigures->iAllNs < 0)
        (void)QTest::qWaitFor([pFigures]() { return pFigures->iAllNs > 0; }, kLateRepliesMs);
    QVERIFY2(pFigures->iAllNs > 0,
             qPrintable(QStringLiteral("bare reader heard %1 of %2 devices").arg(setSenders.size()).arg(m_iDevices)));
    if (m_lstDevices.isEmpty()) {
        m_lstDevices = setSenders.values();
        std::sort(m_lstDevices.begin(), m_lstDevices.end(), [](const QString& a, const QString& b) {
            return QHostAddress(a).toIPv4Address() < QHostAddress(b).toIPv4Address();
        });
    }
}

// The search of lorimet-cli: DeviceSearch on a DeviceLink, until the link holds all N handlers.
void TstFleetBench::linkSearch(Figures* pFigures)
{
    DeviceLink link;
    QString sError;
    QVERIFY2(link.bind(&sError), qPrintable(sError));
    qint64 iStartNs = 0;
    connect(&link, &DeviceLink::deviceFound, this, [&]() {
        if (pFigures->iAllNs < 0 && link.addresses().size() == m_iDevices)
            pFigures->iAllNs = nowNs() - iStartNs;
    });
    DeviceSearch::Options options;
    options.iSettleMs = kSettleMs;
    DeviceSearch search(&link, options);

    probe<QCoreApplication>()->record(true);
    const qint64 iCpuStart = cpuNs();
    iStartNs = nowNs();
    QEventLoop loop;
    connect(&search, &DeviceSearch::finished, &loop, &QEventLoop::quit);
    search.start();
    QVERIFY(runLoop(&loop, 30000));
    pFigures->iCpuNs = cpuNs() - iCpuStart;
    probe<QCoreApplication>()->record(false);
    const qint64 iPassTwoNs = iStartNs + qint64(DeviceSearch::kSecondPassDelayMs) * 1000000;
    pFigures->iBlockNs = probe<QCoreApplication>()->longest(iStartNs, iPassTwoNs);
    pFigures->iSecondPassBlockNs = probe<QCoreApplication>()->longest(iPassTwoNs, nowNs());

    // The link takes replies after its search too, as the window's list does.
    if (pFigures->iAllNs < 0)
        (void)QTest::qWaitFor([pFigures]() { return pFigures->iAllNs > 0; }, kLateRepliesMs);
    QVERIFY2(pFigures->iAllNs > 0,
             qPrintable(QStringLiteral("link holds %1 of %2 devices").arg(link.addresses().size()).arg(m_iDevices)));
    QCOMPARE(link.addresses().size(), m_iDevices);
    QCOMPARE(toSet(link.addresses()), toSet(m_lstDevices));
    for (const QString& sIp : link.addresses())
        QVERIFY2(link.handler(sIp) && link.handler(sIp)->m_sIp == sIp, qPrintable(sIp));
}

void TstFleetBench::read_data()
{
    QTest::addColumn<int>("iBound");
    QTest::addColumn<bool>("bSearchFirst");
    // read --from-search: every handler is there, each session asks "(CF:?)" at once.
    QTest::newRow("found devices, 8 in flight") << 8 << true;
    QTest::newRow("found devices, 64 in flight") << 64 << true;
    // read IP…: each session identifies its device before the request, one more round trip.
    QTest::newRow("named devices, 8 in flight") << 8 << false;
}

void TstFleetBench::read()
{
    QFETCH(int, iBound);
    QFETCH(bool, bSearchFirst);
    if (m_lstDevices.isEmpty()) {
        Figures figures;
        bareSearch(&figures);
        QVERIFY(!QTest::currentTestFailed());
    }
    QList<Figures> lstBare;
    QList<Figures> lstSession;
    if (!takeTurns(
            m_iRounds, &lstBare, &lstSession, [&](Figures* pFigures) { bareRead(iBound, pFigures); },
            [&](Figures* pFigures) { sessionRead(iBound, bSearchFirst, pFigures); }))
        return;
    report(QTest::currentDataTag(), lstSession, lstBare);
}

// "(CF:?)" to every device, iBound at a time, each slot free again with its device's reply.
void TstFleetBench::bareRead(int iBound, Figures* pFigures)
{
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::AnyIPv4, kPort, QAbstractSocket::DontShareAddress));
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    QStringList lstQueue = m_lstDevices;
    QSet<QString> setInFlight;
    int iRead = 0;
    const QByteArray baRequest = Protocol::configRequest();
    const auto launch = [&]() {
        while (setInFlight.size() < iBound && !lstQueue.isEmpty()) {
            const QString sIp = lstQueue.takeFirst();
            setInFlight.insert(sIp);
            socket.writeDatagram(baRequest, QHostAddress(sIp), kPort);
        }
    };
    qint64 iStartNs = 0;
    QEventLoop loop;
    connect(&socket, &QUdpSocket::readyRead, this, [&]() {
        while (socket.hasPendingDatagrams()) {
            QHostAddress sender;
            const QByteArray ba = readDatagram(&socket, &sender);
            if (!Protocol::isConfigDatagram(Protocol::removeMarkers(ba).baPayload) ||
                !setInFlight.remove(sender.toString()))
                continue;
            ++iRead;
            if (iRead == m_lstDevices.size()) {
                pFigures->iAllNs = nowNs() - iStartNs;
                loop.quit();
            }
            launch();
        }
    });

    probe<QCoreApplication>()->record(true);
    const qint64 iCpuStart = cpuNs();
    iStartNs = nowNs();
    launch();
    const bool bAll = runLoop(&loop, 60000);
    pFigures->iCpuNs = cpuNs() - iCpuStart;
    probe<QCoreApplication>()->record(false);
    pFigures->iBlockNs = probe<QCoreApplication>()->longest(iStartNs, nowNs());
    QVERIFY2(bAll, qPrintable(QStringLiteral("bare reader read %1 of %2 devices").arg(iRead).arg(m_lstDevices.size())));
}

// The read of lorimet-cli: a DeviceSession for every device, made at once, iBound of them
// fetching at a time, the next one started when one finishes.
void TstFleetBench::sessionRead(int iBound, bool bSearchFirst, Figures* pFigures)
{
    DeviceLink link;
    QString sError;
    QVERIFY2(link.bind(&sError), qPrintable(sError));
    if (bSearchFirst)
        QVERIFY(searchInto(&link));

    probe<QCoreApplication>()->record(true);
    const qint64 iCpuStart = cpuNs();
    const qint64 iStartNs = nowNs();
    QObject owner;
    QList<DeviceSession*> lstSessions;
    DeviceSession::Options options;
    options.iRetries = kCliRetries;
    for (const QString& sIp : qAsConst(m_lstDevices)) {
        lstSessions << new DeviceSession(&link, sIp, DeviceSession::Timing(), &owner);
        lstSessions.last()->setOptions(options);
    }
    int iNext = 0;
    int iRunning = 0;
    int iFinished = 0;
    QEventLoop loop;
    std::function<void()> launch = [&]() {
        while (iRunning < iBound && iNext < lstSessions.size()) {
            DeviceSession* pSession = lstSessions.at(iNext++);
            ++iRunning;
            pSession->fetch();
        }
    };
    for (DeviceSession* pSession : qAsConst(lstSessions)) {
        connect(pSession, &DeviceSession::finished, this, [&]() {
            --iRunning;
            if (++iFinished == lstSessions.size()) {
                pFigures->iAllNs = nowNs() - iStartNs;
                loop.quit();
            }
            // As lorimet-cli does: the next device starts inside the finished one's signal.
            launch();
        });
    }
    launch();
    const bool bAll = runLoop(&loop, 120000);
    pFigures->iCpuNs = cpuNs() - iCpuStart;
    probe<QCoreApplication>()->record(false);
    pFigures->iBlockNs = probe<QCoreApplication>()->longest(iStartNs, nowNs());
    QVERIFY2(bAll, qPrintable(QStringLiteral("%1 of %2 sessions finished").arg(iFinished).arg(lstSessions.size())));
    for (const DeviceSession* pSession : qAsConst(lstSessions)) {
        QVERIFY2(pSession->outcome() == DeviceSession::Outcome::Pending && pSession->hasConfig(),
                 qPrintable(pSession->ip() + QLatin1Char(' ') + DeviceSession::outcomeText(pSession->outcome()) +
                            QLatin1Char(' ') + pSession->message()));
    }
}

// The search before a read --from-search; not measured.
bool TstFleetBench::searchInto(DeviceLink* pLink)
{
    DeviceSearch::Options options;
    options.iSettleMs = kSettleMs;
    DeviceSearch search(pLink, options);
    QEventLoop loop;
    connect(&search, &DeviceSearch::finished, &loop, &QEventLoop::quit);
    search.start();
    if (!runLoop(&loop, 30000))
        return false;
    return QTest::qWaitFor([&]() { return pLink->addresses().size() == m_lstDevices.size(); }, kLateRepliesMs);
}

int main(int argc, char** argv)
{
    // Debug lines on the terminal would be measured along with the link.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    Probe app(argc, argv);
    TstFleetBench test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fleetbench.moc"

// The device list under a crowd of identification replies: the real window with its socket
// against a bare reader of the same replies from the same simulated site, in the same run.
// It reports figures and fails only when the list comes out wrong, never on timing alone.
//
// The hidden rows measure the window on the offscreen platform. The shown rows measure what a
// user sees: the window shown on a virtual X server of the site's own, the ping monitor on,
// once through the in-process echo and once through the fallback (the site's
// net.ipv4.ping_group_range set to "1 0", the measured process run as nobody, so that no raw
// socket of root stands in), with the ping rounds after the search. There ctest checks only what
// a loaded machine cannot blur: at most one process started per ping period, and one echo
// request per device and period as the device side counts them. The shown rows' CPU is that of
// both passes inside one process; wholeProcess measures from outside, as the parent's account of
// its ended children, the whole life of a process started for it: the window from main() with
// the ping monitor on (one row with it off, for the window's own share), through its start-up
// search and a few ping rounds, against a bare QMainWindow with a socket that reads the same
// replies as long; what start-up to the window mapped takes of it comes along. startUp compares
// the window's start to a bare QMainWindow's, to the window mapped.
//
// ctest runs every row once with 100 devices. By hand, one row per private site (the simulator
// takes long to remove thousands of addresses before a next row could add them again):
//   export QT_QPA_PLATFORM=offscreen LORIMET_BUILD_DIR=$PWD/build LORIMET_SOURCE_DIR=$PWD
//   LORIMET_BENCH_DEVICES=3000 LORIMET_BENCH_ROUNDS=5 scripts/site run -- build/tst_devicelistbench
//       "replies:all at once"
//   LORIMET_BENCH_DEVICES=3000 LORIMET_BENCH_ROUNDS=7 scripts/site run -- build/tst_devicelistbench
//       "shown:fallback, spread over 500 ms"
//   LORIMET_BENCH_DEVICES=3000 LORIMET_BENCH_ROUNDS=3 scripts/site run -- build/tst_devicelistbench
//       "wholeProcess:in-process echo, spread over 500 ms"
//   LORIMET_BENCH_ROUNDS=7 scripts/site run -- build/tst_devicelistbench startUp
// Figures are medians over the rounds; LORIMET_BENCH_VERBOSE lists the longest blocks.
#include "benchprobe.h"
#include "globaldata.h"
#include "languagesetup.h"
#include "lorimet.h"
#include "testnetwork.h"
#include "testsite.h"
#include "testwindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QProcess>
#include <QProgressBar>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {
using namespace Bench;
using Probe = BlockProbe<QApplication>;
const QHostAddress kHost(QStringLiteral("192.168.0.10"));
const QHostAddress kSubnetBroadcast(QStringLiteral("192.168.0.255"));
constexpr quint16 kPort = 9000;
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
constexpr int kPassGapMs = 1000;
constexpr int kSettleMs = 500;
// A loaded machine may hold the simulator's replies past the measured passes: the rest are
// awaited this long more, and the time to all of them still counts.
constexpr int kLateRepliesMs = 30000;

struct Figures
{
    qint64 iAllNs = -1; // from the request until the last of the N devices was read or listed
    qint64 iCpuNs = 0;  // CPU of the whole process over both passes
    qint64 iBlockNs = 0;
    qint64 iSecondPassBlockNs = 0;
};

// Each figure's median over the rounds.
Figures median(const QList<Figures>& lstFigures)
{
    const auto medianOf = [&lstFigures](qint64 Figures::*pField) {
        QList<qint64> lst;
        for (const Figures& figures : lstFigures)
            lst << figures.*pField;
        std::sort(lst.begin(), lst.end());
        return lst.at(lst.size() / 2);
    };
    Figures result;
    result.iAllNs = medianOf(&Figures::iAllNs);
    result.iCpuNs = medianOf(&Figures::iCpuNs);
    result.iBlockNs = medianOf(&Figures::iBlockNs);
    result.iSecondPassBlockNs = medianOf(&Figures::iSecondPassBlockNs);
    return result;
}

quint32 address(const QString& sIp)
{
    return QHostAddress(sIp).toIPv4Address();
}

// What the parent and the measured process of the shown rows and of startUp share.
constexpr char kChildVariable[] = "LORIMET_BENCH_CHILD";
constexpr char kCheckPrefix[] = "BENCH-CHECK ";
constexpr int kPingPeriodMs = 1000;

int fromEnvironment(const char* pName, int iDefault)
{
    bool bOk = false;
    const int iValue = qEnvironmentVariableIntValue(pName, &bOk);
    return bOk && iValue >= 0 ? iValue : iDefault;
}

// CPU of the process's children that have ended and been waited for, each with its own ended
// children: every fping of the fallback, or every measured process as its parent sees it.
qint64 endedChildrenCpuNs()
{
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const auto ns = [](const timeval& tv) { return (qint64(tv.tv_sec) * 1000000 + tv.tv_usec) * 1000; };
    return ns(children.ru_utime) + ns(children.ru_stime);
}

// CPU of the process, all its threads, and of its ended children.
qint64 cpuWithChildrenNs()
{
    return clockNs(CLOCK_PROCESS_CPUTIME_ID) + endedChildrenCpuNs();
}

// The same, as a probe outside the process reads it: /proc/PID/stat's user and system time of
// the process and of its ended children, in clock ticks.
qint64 cpuFromStatNs()
{
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray baStat = file.readAll();
    // The fields after the command, which is in parentheses and may hold blanks.
    const QList<QByteArray> lstFields = baStat.mid(baStat.lastIndexOf(')') + 2).split(' ');
    if (lstFields.size() < 15)
        return -1;
    qint64 iTicks = 0;
    for (int i = 11; i <= 14; ++i) // utime, stime, cutime, cstime
        iTicks += lstFields.at(i).toLongLong();
    return iTicks * (1000000000 / sysconf(_SC_CLK_TCK));
}

// Processes and threads started in the process's own PID namespace so far (it runs as its
// first process, see runChild).
qint64 pidsAllocated()
{
    QFile file(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : -1;
}

// A virtual X server inside the site: its display number from -displayfd, so that runs in
// parallel never meet; unix socket only. It serves one measured process after another: without
// -noreset it resets as the last client leaves, and a client that connects meanwhile may wait
// for ever.
class VirtualDisplay
{
public:
    ~VirtualDisplay()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    bool start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QElapsedTimer elapsed;
        elapsed.start();
        while (!m_process.canReadLine() && elapsed.elapsed() < 20000 && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(200);
        if (!m_process.canReadLine())
            return false;
        m_sDisplay = QLatin1Char(':') + QString::fromLatin1(m_process.readLine().trimmed());
        return true;
    }
    QString display() const { return m_sDisplay; }

private:
    QProcess m_process;
    QString m_sDisplay;
};

// What a measured process on the display needs: a home that nobody too may write to, no
// runtime folder of ours.
QProcessEnvironment displayEnvironment(const VirtualDisplay& display, const QTemporaryDir& home, int iSpreadMs)
{
    QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.display());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("LORIMET_BENCH_SPREAD_MS"), QString::number(iSpreadMs));
    return environment;
}

struct ChildResult
{
    bool bFinished = false;
    int iExitCode = -1;
    QMap<QString, QString> mapChecks; // BENCH-CHECK lines: name and the rest of the line
    QList<QStringList> lstLines;      // every BENCH-CHECK line split at blanks
};

// This program again, as the measured process: in a PID namespace of its own (so that its
// process starts can be counted), as nobody when bUnprivileged. Its own report goes on to ours.
ChildResult runChild(const QString& sMode, QProcessEnvironment environment, bool bUnprivileged, int iTimeoutMs)
{
    environment.insert(QLatin1String(kChildVariable), sMode);
    QStringList lstArguments{QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--kill-child")};
    if (bUnprivileged)
        lstArguments << QStringLiteral("setpriv") << QStringLiteral("--reuid=nobody")
                     << QStringLiteral("--regid=nogroup") << QStringLiteral("--clear-groups") << QStringLiteral("--");
    lstArguments << QCoreApplication::applicationFilePath();
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("unshare"), lstArguments);
    ChildResult result;
    QByteArray baOutput;
    QElapsedTimer elapsed;
    elapsed.start();
    while (process.state() != QProcess::NotRunning && elapsed.elapsed() < iTimeoutMs) {
        process.waitForReadyRead(500);
        const QByteArray ba = process.readAllStandardOutput();
        baOutput += ba;
        std::fwrite(ba.constData(), 1, size_t(ba.size()), stdout);
        std::fflush(stdout);
    }
    if (process.state() != QProcess::NotRunning) {
        // A process that changed its user has lost unshare's --kill-child: end the namespace's
        // first process, and with it the namespace, by its id.
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(process.processId()));
        if (children.open(QIODevice::ReadOnly)) {
            for (const QByteArray& baPid : children.readAll().split(' ')) {
                if (baPid.trimmed().toInt() > 0)
                    ::kill(pid_t(baPid.trimmed().toInt()), SIGKILL);
            }
        }
        process.kill();
        process.waitForFinished(3000);
        return result;
    }
    baOutput += process.readAllStandardOutput();
    result.bFinished = process.exitStatus() == QProcess::NormalExit;
    result.iExitCode = process.exitCode();
    for (const QByteArray& baLine : baOutput.split('\n')) {
        if (!baLine.startsWith(kCheckPrefix))
            continue;
        const QString sLine = QString::fromUtf8(baLine.mid(int(qstrlen(kCheckPrefix)))).trimmed();
        result.mapChecks.insert(sLine.section(QLatin1Char(' '), 0, 0), sLine.section(QLatin1Char(' '), 1));
        result.lstLines << sLine.split(QLatin1Char(' '));
    }
    return result;
}

void printCheck(const QString& sName, const QString& sValue)
{
    std::printf("%s%s %s\n", kCheckPrefix, qPrintable(sName), qPrintable(sValue));
    std::fflush(stdout);
}

// The log file's line that names the ping monitor's path.
QString pingPathLine(const QString& sDir)
{
    QDirIterator it(sDir + QStringLiteral("/logs"), {QStringLiteral("*.log")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& baLine : file.readAll().split('\n')) {
            const int iAt = baLine.indexOf(">>INFO: ping monitor:");
            if (iAt >= 0)
                return QString::fromUtf8(baLine.mid(iAt)).trimmed();
        }
    }
    return QString();
}

// Notes when a window was first exposed, that is mapped and shown on the screen.
class ExposeWatch : public QObject
{
public:
    qint64 iExposedNs = -1;
    QEventLoop loop;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Expose && iExposedNs < 0) {
            auto* pWindow = qobject_cast<QWindow*>(pObject);
            if (pWindow && pWindow->isExposed()) {
                iExposedNs = nowNs();
                loop.quit();
            }
        }
        return false;
    }
};

// Hide of the search's progress bar: the end of the search, when the list is rebuilt.
class HideWatch : public QObject
{
public:
    qint64 iHiddenNs = -1;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Hide && iHiddenNs < 0)
            iHiddenNs = nowNs();
        return false;
    }
};

// net.ipv4.ping_group_range of this namespace, given back as it was.
class PingGroupRange
{
public:
    ~PingGroupRange()
    {
        if (!m_baSaved.isEmpty())
            write(m_baSaved);
    }
    bool set(const QByteArray& baRange)
    {
        QFile file(QString::fromLatin1(kPath));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_baSaved = file.readAll().simplified();
        return write(baRange);
    }

private:
    static constexpr char kPath[] = "/proc/sys/net/ipv4/ping_group_range";
    static bool write(const QByteArray& baRange)
    {
        QFile file(QString::fromLatin1(kPath));
        return file.open(QIODevice::WriteOnly) && file.write(baRange + '\n') > 0;
    }
    QByteArray m_baSaved;
};

// What a shown row and wholeProcess measure on: the site, a virtual display of its own, the
// ping range for the fallback and a home for the measured process.
struct MeasuredSite
{
    TestSite site;
    VirtualDisplay display;
    PingGroupRange range;
    QTemporaryDir home;

    // Empty when all is set up, else what failed.
    QString start(int iDevices, int iSpreadMs, bool bFallback)
    {
        if (!site.start(siteJson(iDevices, iSpreadMs), 180000))
            return site.errorString();
        if (!display.start())
            return QStringLiteral("Xvfb did not start");
        // The site is this test's own: its namespace may refuse ICMP datagram sockets to every group.
        if (bFallback && !range.set("1 0"))
            return QStringLiteral("net.ipv4.ping_group_range could not be set");
        return home.isValid() ? QString() : QStringLiteral("no home directory");
    }
};
} // namespace

class TstDeviceListBench : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replies_data();
    void replies();
    void shown_data();
    void shown();
    void wholeProcess_data();
    void wholeProcess();
    void startUp();

private:
    void runBareReader(Figures* pFigures);
    void runWindow(Figures* pFigures);
    void checkList(QTreeWidget* pTree);

    int m_iDevices = 100;
    int m_iRounds = 1;
    int m_iSpreadMs = 0;
    bool m_bShown = false;
    bool m_bPingMonitor = false;
};

void TstDeviceListBench::initTestCase()
{
    TestNetwork::requirePrivateSite();
    bool bOk = false;
    const int iDevices = qEnvironmentVariableIntValue("LORIMET_BENCH_DEVICES", &bOk);
    if (bOk && iDevices > 0)
        m_iDevices = iDevices;
    const int iRounds = qEnvironmentVariableIntValue("LORIMET_BENCH_ROUNDS", &bOk);
    if (bOk && iRounds > 0)
        m_iRounds = iRounds;
}

void TstDeviceListBench::replies_data()
{
    QTest::addColumn<int>("iSpreadMs");
    QTest::addColumn<bool>("bShown");
    QTest::addColumn<bool>("bPingMonitor");
    QTest::newRow("all at once") << 0 << false << false;
    QTest::newRow("spread over 500 ms") << 500 << false << false;
    // Painting the list as it fills, as a user sees it.
    QTest::newRow("all at once, window shown") << 0 << true << false;
    // Its reports reach the list for every device while the second pass comes in.
    QTest::newRow("all at once, ping monitor on") << 0 << false << true;
}

void TstDeviceListBench::replies()
{
    QFETCH(int, iSpreadMs);
    QFETCH(bool, bShown);
    QFETCH(bool, bPingMonitor);
    m_iSpreadMs = iSpreadMs;
    m_bShown = bShown;
    m_bPingMonitor = bPingMonitor;

    TestSite site;
    QVERIFY2(site.start(siteJson(m_iDevices, m_iSpreadMs), 120000), qPrintable(site.errorString()));

    QList<Figures> lstBare;
    QList<Figures> lstWindow;
    if (!takeTurns(
            m_iRounds, &lstBare, &lstWindow, [this](Figures* pFigures) { runBareReader(pFigures); },
            [this](Figures* pFigures) { runWindow(pFigures); }))
        return;

    const Figures bare = median(lstBare);
    const Figures window = median(lstWindow);
    QList<double> lstRatios;
    for (int i = 0; i < m_iRounds; ++i)
        lstRatios << double(lstWindow.at(i).iAllNs) / double(qMax<qint64>(lstBare.at(i).iAllNs, 1));
    std::sort(lstRatios.begin(), lstRatios.end());
    qInfo().noquote() << QString::asprintf(
        "N=%d, %s (median of %d): all listed after %.1f ms, bare reader %.1f ms, ratio %.2f; CPU %.1f ms vs %.1f ms "
        "(%.2fx); longest block %.2f ms (bare %.2f ms); second pass %.2f ms (bare %.2f ms)",
        m_iDevices, QTest::currentDataTag(), m_iRounds, ms(window.iAllNs), ms(bare.iAllNs),
        lstRatios.at(lstRatios.size() / 2), ms(window.iCpuNs), ms(bare.iCpuNs),
        double(window.iCpuNs) / double(qMax<qint64>(bare.iCpuNs, 1)), ms(window.iBlockNs), ms(bare.iBlockNs),
        ms(window.iSecondPassBlockNs), ms(bare.iSecondPassBlockNs));
}

// What any program must do at least: read every reply of both passes from its socket.
void TstDeviceListBench::runBareReader(Figures* pFigures)
{
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::AnyIPv4, kPort, QAbstractSocket::DontShareAddress));
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    QSet<quint32> setSenders;
    qint64 iStartNs = 0;
    connect(&socket, &QUdpSocket::readyRead, this, [&]() {
        while (socket.hasPendingDatagrams()) {
            QHostAddress sender;
            readDatagram(&socket, &sender);
            if (sender == kHost)
                continue;
            setSenders.insert(sender.toIPv4Address());
            if (pFigures->iAllNs < 0 && setSenders.size() == m_iDevices)
                pFigures->iAllNs = nowNs() - iStartNs;
        }
    });

    probe<QApplication>()->record(true);
    const qint64 iCpuStart = clockNs(CLOCK_PROCESS_CPUTIME_ID);
    iStartNs = nowNs();
    socket.writeDatagram(QByteArray("(ID:?)"), kSubnetBroadcast, kPort);
    QTimer::singleShot(kPassGapMs, Qt::PreciseTimer, &socket,
                       [&socket]() { socket.writeDatagram(QByteArray("(CB)(ID:?)"), kSubnetBroadcast, kPort); });
    runLoopFor(iStartNs + qint64(kPassGapMs + m_iSpreadMs + kSettleMs) * 1000000);
    pFigures->iCpuNs = clockNs(CLOCK_PROCESS_CPUTIME_ID) - iCpuStart;
    probe<QApplication>()->record(false);
    const qint64 iPassTwoNs = iStartNs + qint64(kPassGapMs) * 1000000;
    pFigures->iBlockNs = probe<QApplication>()->longest(iStartNs, iPassTwoNs);
    pFigures->iSecondPassBlockNs = probe<QApplication>()->longest(iPassTwoNs, nowNs());
    if (pFigures->iAllNs < 0)
        (void)QTest::qWaitFor([pFigures]() { return pFigures->iAllNs > 0; }, kLateRepliesMs);
    QVERIFY2(pFigures->iAllNs > 0,
             qPrintable(QStringLiteral("bare reader heard %1 of %2 devices").arg(setSenders.size()).arg(m_iDevices)));
}

// The window's "Automatische Suche" on a list already shown, after a first search at start-up.
void TstDeviceListBench::runWindow(Figures* pFigures)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir::setCurrent(dir.path());
    std::unique_ptr<Lorimet> pWindow = TestWindow::create(dir.path(), m_bPingMonitor ? "[SEARCH]\nPING_ACTIVE=true\n"
                                                                                     : "[SEARCH]\nPING_ACTIVE=false\n");
    const qint64 iCreatedNs = nowNs();
    if (m_bShown) {
        pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(pWindow.get()));
    }
    const QString sAllFound = QString::number(m_iDevices) + QStringLiteral(" Geräte gefunden.");
    QTRY_COMPARE_WITH_TIMEOUT(pWindow->statusBar()->currentMessage(), sAllFound, 30000);
    runLoopFor(iCreatedNs + qint64(kPassGapMs + m_iSpreadMs + kSettleMs) * 1000000);

    qint64 iStartNs = 0;
    connect(pWindow->statusBar(), &QStatusBar::messageChanged, this, [&](const QString& sMessage) {
        if (pFigures->iAllNs < 0 && sMessage == sAllFound)
            pFigures->iAllNs = nowNs() - iStartNs;
    });
    probe<QApplication>()->record(true);
    const qint64 iCpuStart = clockNs(CLOCK_PROCESS_CPUTIME_ID);
    QVERIFY(QMetaObject::invokeMethod(pWindow.get(), "on_pbSearch_clicked", Qt::DirectConnection));
    // The request went out inside the click; what came before it is the old list's removal.
    iStartNs = nowNs();
    runLoopFor(iStartNs + qint64(kPassGapMs + m_iSpreadMs + kSettleMs) * 1000000);
    pFigures->iCpuNs = clockNs(CLOCK_PROCESS_CPUTIME_ID) - iCpuStart;
    probe<QApplication>()->record(false);
    const qint64 iPassTwoNs = iStartNs + qint64(kPassGapMs) * 1000000;
    pFigures->iBlockNs = probe<QApplication>()->longest(iStartNs, iPassTwoNs);
    pFigures->iSecondPassBlockNs = probe<QApplication>()->longest(iPassTwoNs, nowNs());
    if (qEnvironmentVariableIsSet("LORIMET_BENCH_VERBOSE"))
        qInfo().noquote() << probe<QApplication>()->longestBlocks(8).join(QLatin1String("\n"));

    if (pFigures->iAllNs < 0)
        (void)QTest::qWaitFor([pFigures]() { return pFigures->iAllNs > 0; }, kLateRepliesMs);
    QVERIFY2(pFigures->iAllNs > 0, qPrintable(pWindow->statusBar()->currentMessage()));
    checkList(pWindow->findChild<QTreeWidget*>(QStringLiteral("twDevices")));
    pWindow.reset();
    QDir::setCurrent(QDir::tempPath());
}

void TstDeviceListBench::checkList(QTreeWidget* pTree)
{
    QVERIFY(pTree);
    int iRows = 0;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pGroup = pTree->topLevelItem(i);
        QVERIFY(pGroup->isExpanded());
        if (i > 0)
            QVERIFY2(pTree->topLevelItem(i - 1)->text(0) < pGroup->text(0), qPrintable(pGroup->text(0)));
        for (int j = 0; j < pGroup->childCount(); ++j) {
            if (j > 0)
                QVERIFY2(address(pGroup->child(j - 1)->text(0)) < address(pGroup->child(j)->text(0)),
                         qPrintable(pGroup->child(j)->text(0)));
        }
        iRows += pGroup->childCount();
    }
    QCOMPARE(iRows, m_iDevices);
}

// The shown window with the ping monitor on, through either path, against the bare reader.
void TstDeviceListBench::shown_data()
{
    QTest::addColumn<bool>("bFallback");
    QTest::addColumn<int>("iSpreadMs");
    QTest::newRow("in-process echo, all at once") << false << 0;
    QTest::newRow("in-process echo, spread over 500 ms") << false << 500;
    QTest::newRow("fallback, all at once") << true << 0;
    QTest::newRow("fallback, spread over 500 ms") << true << 500;
}

void TstDeviceListBench::shown()
{
    QFETCH(bool, bFallback);
    QFETCH(int, iSpreadMs);
    MeasuredSite measured;
    const QString sError = measured.start(m_iDevices, iSpreadMs, bFallback);
    QVERIFY2(sError.isEmpty(), qPrintable(sError));
    QProcessEnvironment environment = displayEnvironment(measured.display, measured.home, iSpreadMs);
    environment.insert(QStringLiteral("LORIMET_BENCH_SIM_PID"), QString::number(measured.site.processId()));
    const int iTimeoutMs = 60000 + m_iRounds * (40000 + m_iDevices * 20);
    const ChildResult result = runChild(QStringLiteral("shown"), environment, bFallback, iTimeoutMs);
    QVERIFY2(result.bFinished && result.iExitCode == 0, "the measured process failed");

    const QString sPath = result.mapChecks.value(QStringLiteral("path"));
    QVERIFY2(
        sPath.contains(bFallback ? QStringLiteral("per period for all devices") : QStringLiteral("in-process echo")),
        qPrintable(sPath));
    int iRounds = 0;
    for (const QStringList& lstLine : result.lstLines) {
        if (lstLine.value(0) != QLatin1String("ping"))
            continue;
        ++iRounds;
        const qint64 iPeriods = lstLine.value(1).toLongLong();
        const qint64 iProcesses = lstLine.value(2).toLongLong();
        const qint64 iEchos = lstLine.value(3).toLongLong();
        const QString sFigures = QStringLiteral("%1 processes and %2 echo requests in %3 periods, %4 devices")
                                     .arg(iProcesses)
                                     .arg(iEchos)
                                     .arg(iPeriods)
                                     .arg(m_iDevices);
        // iPeriods periods hold at most iPeriods + 1 ticks, a slow machine fewer, never more.
        QVERIFY2(iProcesses >= 0 && iProcesses <= iPeriods + 1, qPrintable(sFigures));
        QVERIFY2(iEchos >= m_iDevices && iEchos <= m_iDevices * (iPeriods + 1), qPrintable(sFigures));
    }
    QCOMPARE(iRounds, m_iRounds);
}

// The whole life of a process as the machine accounts for it from outside: the program's window
// from main() through its start-up search and the ping rounds after it, against a bare reader
// of the same replies that lives as long, in turns.
void TstDeviceListBench::wholeProcess_data()
{
    QTest::addColumn<bool>("bFallback");
    QTest::addColumn<int>("iSpreadMs");
    QTest::addColumn<bool>("bPing");
    QTest::newRow("in-process echo, spread over 500 ms") << false << 500 << true;
    QTest::newRow("fallback, spread over 500 ms") << true << 500 << true;
    // The window alone, to tell its share from the ping monitor's.
    QTest::newRow("ping monitor off, spread over 500 ms") << false << 500 << false;
}

void TstDeviceListBench::wholeProcess()
{
    QFETCH(bool, bFallback);
    QFETCH(int, iSpreadMs);
    QFETCH(bool, bPing);
    MeasuredSite measured;
    const QString sError = measured.start(m_iDevices, iSpreadMs, bFallback);
    QVERIFY2(sError.isEmpty(), qPrintable(sError));
    QProcessEnvironment environment = displayEnvironment(measured.display, measured.home, iSpreadMs);
    environment.insert(QStringLiteral("LORIMET_BENCH_PING_ACTIVE"), bPing ? QStringLiteral("1") : QStringLiteral("0"));

    struct Life
    {
        qint64 iCpuNs = 0;       // the whole process with all it started, from its parent
        qint64 iMappedCpuNs = 0; // of it, up to the window mapped, from inside
        qint64 iWallNs = 0;
    };
    const int iTimeoutMs = 60000 + m_iDevices * 20;
    const auto live = [&](bool bWindow, Life* pLife) {
        const qint64 iCpuStart = endedChildrenCpuNs();
        const qint64 iStartNs = nowNs();
        const ChildResult result = runChild(bWindow ? QStringLiteral("whole-window") : QStringLiteral("whole-bare"),
                                            environment, bFallback, iTimeoutMs);
        pLife->iWallNs = nowNs() - iStartNs;
        pLife->iCpuNs = endedChildrenCpuNs() - iCpuStart;
        const QString sWho =
            bWindow ? QStringLiteral("the window's process") : QStringLiteral("the bare reader's process");
        QVERIFY2(result.bFinished, qPrintable(sWho + QStringLiteral(" did not end")));
        QVERIFY2(result.iExitCode == 0, qPrintable(sWho + QStringLiteral(" failed")));
        const QStringList lstWhole = result.mapChecks.value(QStringLiteral("whole")).split(QLatin1Char(' '));
        QVERIFY2(lstWhole.size() == 2, qPrintable(sWho + QStringLiteral(" gave no figures")));
        pLife->iMappedCpuNs = lstWhole.at(0).toLongLong();
        QCOMPARE(lstWhole.at(1).toInt(), m_iDevices);
    };
    QList<Life> lstBare;
    QList<Life> lstWindow;
    if (!takeTurns(
            m_iRounds, &lstBare, &lstWindow, [&](Life* pLife) { live(false, pLife); },
            [&](Life* pLife) { live(true, pLife); }))
        return;

    const auto median = [](QList<qint64> lst) {
        std::sort(lst.begin(), lst.end());
        return lst.at(lst.size() / 2);
    };
    // Median ratio with its range, and both medians.
    const auto compare = [&](const std::function<qint64(const Life&)>& figure) {
        QList<double> lstRatios;
        QList<qint64> lstWindowNs;
        QList<qint64> lstBareNs;
        for (int i = 0; i < lstWindow.size(); ++i) {
            lstWindowNs << figure(lstWindow.at(i));
            lstBareNs << figure(lstBare.at(i));
            lstRatios << double(lstWindowNs.last()) / double(qMax<qint64>(lstBareNs.last(), 1));
        }
        std::sort(lstRatios.begin(), lstRatios.end());
        return QString::asprintf("ratio %.2f (%.2f-%.2f), %.0f ms vs %.0f ms", lstRatios.at(lstRatios.size() / 2),
                                 lstRatios.first(), lstRatios.last(), ms(median(lstWindowNs)), ms(median(lstBareNs)));
    };
    QList<qint64> lstWindowWall;
    QList<qint64> lstBareWall;
    for (int i = 0; i < lstWindow.size(); ++i) {
        lstWindowWall << lstWindow.at(i).iWallNs;
        lstBareWall << lstBare.at(i).iWallNs;
    }
    qInfo().noquote() << QString::asprintf(
        "N=%d, whole process, %s (median of %d), lives of %.0f ms vs %.0f ms:", m_iDevices, QTest::currentDataTag(),
        m_iRounds, ms(median(lstWindowWall)), ms(median(lstBareWall)));
    qInfo().noquote() << "  CPU, window against the bare reader:"
                      << compare([](const Life& life) { return life.iCpuNs; });
    qInfo().noquote() << "  of it start-up to mapped:" << compare([](const Life& life) { return life.iMappedCpuNs; });
    qInfo().noquote() << "  and after (both passes, ping rounds):"
                      << compare([](const Life& life) { return life.iCpuNs - life.iMappedCpuNs; });
}

// Start-up to the window mapped: the program's window against a bare QMainWindow, in turns.
void TstDeviceListBench::startUp()
{
    VirtualDisplay display;
    QVERIFY2(display.start(), "Xvfb did not start");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.display());
    const int iRounds = qMax(3, m_iRounds);
    // Per round: whole process, own (from main), and the window's steps.
    QList<double> lstWholeRatios;
    QList<double> lstOwnRatios;
    QList<qint64> lstWindowWhole;
    QList<qint64> lstBareWhole;
    QList<QList<qint64>> lstSteps;
    for (int i = 0; i < iRounds; ++i) {
        QList<qint64> lstWhole;
        QList<qint64> lstOwn;
        for (const bool bWindow : {false, true}) {
            const qint64 iSpawnNs = nowNs();
            const ChildResult result = runChild(
                bWindow ? QStringLiteral("startup-window") : QStringLiteral("startup-bare"), environment, false, 60000);
            QVERIFY2(result.bFinished && result.iExitCode == 0, "the measured process did not map its window");
            QList<qint64> lstStamps;
            for (const QString& s : result.mapChecks.value(QStringLiteral("startup")).split(QLatin1Char(' ')))
                lstStamps << s.toLongLong();
            QCOMPARE(lstStamps.size(), 6);
            lstWhole << lstStamps.at(5) - iSpawnNs;
            lstOwn << lstStamps.at(5) - lstStamps.at(0);
            if (bWindow) {
                QList<qint64> lstStep;
                for (int j = 1; j < lstStamps.size(); ++j)
                    lstStep << lstStamps.at(j) - lstStamps.at(j - 1);
                lstSteps << lstStep;
            }
        }
        lstBareWhole << lstWhole.at(0);
        lstWindowWhole << lstWhole.at(1);
        lstWholeRatios << double(lstWhole.at(1)) / double(qMax<qint64>(lstWhole.at(0), 1));
        lstOwnRatios << double(lstOwn.at(1)) / double(qMax<qint64>(lstOwn.at(0), 1));
    }
    const auto medianText = [](QList<double> lst) {
        std::sort(lst.begin(), lst.end());
        return QString::asprintf("%.2f (%.2f-%.2f)", lst.at(lst.size() / 2), lst.first(), lst.last());
    };
    const auto medianMs = [](QList<qint64> lst) {
        std::sort(lst.begin(), lst.end());
        return ms(lst.at(lst.size() / 2));
    };
    qInfo().noquote() << QString::asprintf("start-up to the window mapped (median of %d): ratio to a bare "
                                           "QMainWindow %s from main(), whole process %s",
                                           iRounds, qPrintable(medianText(lstOwnRatios)),
                                           qPrintable(medianText(lstWholeRatios)));
    QStringList lstStepNames{QStringLiteral("application object"), QStringLiteral("log and catalogs"),
                             QStringLiteral("window constructed"), QStringLiteral("show"),
                             QStringLiteral("show to mapped")};
    QStringList lstStepText;
    for (int j = 0; j < lstStepNames.size(); ++j) {
        QList<qint64> lst;
        for (const QList<qint64>& lstStep : qAsConst(lstSteps))
            lst << lstStep.at(j);
        lstStepText << QString::asprintf("%s %.1f ms", qPrintable(lstStepNames.at(j)), medianMs(lst));
    }
    qInfo().noquote() << "  the window's steps:" << lstStepText.join(QLatin1String(", "))
                      << QString::asprintf("; whole process %.1f ms, bare %.1f ms", medianMs(lstWindowWhole),
                                           medianMs(lstBareWhole));
}

// The measured process of a shown row: the bare reader and the shown window with the ping
// monitor on take turns, each through both broadcast passes and the ping rounds after them.
class TstShownBench : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shown();

private:
    struct Phases
    {
        qint64 iAllNs = -1;
        qint64 iCpuNs = 0;     // both passes, the process with its ended children
        qint64 iStatCpuNs = 0; // the same from /proc/PID/stat
        qint64 iFirstNs = 0;
        qint64 iSecondNs = 0;
        qint64 iEndOfSearchNs = 0;
        qint64 iPingNs = 0;
        qint64 iPingCpuNs = 0;
        qint64 iPingProcesses = 0;
        qint64 iPingEchos = 0;
    };
    void bareRound(Phases* pPhases);
    void windowRound(Phases* pPhases);
    // Runs the loop through the ping rounds and notes their blocks, processes and requests.
    void pingRounds(qint64 iFromNs, Phases* pPhases);
    qint64 passesMs() const { return kPassGapMs + m_iSpreadMs + kSettleMs; }

    int m_iDevices = 100;
    int m_iRounds = 1;
    int m_iSpreadMs = 0;
    int m_iPingPeriods = 3;
    qint64 m_iSimulatorPid = 0;
    QString m_sPathLine;
};

void TstShownBench::initTestCase()
{
    TestNetwork::requirePrivateSite();
    m_iDevices = qMax(1, fromEnvironment("LORIMET_BENCH_DEVICES", 100));
    m_iRounds = qMax(1, fromEnvironment("LORIMET_BENCH_ROUNDS", 1));
    m_iSpreadMs = fromEnvironment("LORIMET_BENCH_SPREAD_MS", 0);
    m_iPingPeriods = qMax(2, fromEnvironment("LORIMET_BENCH_PING_PERIODS", 3));
    m_iSimulatorPid = fromEnvironment("LORIMET_BENCH_SIM_PID", 0);
    QVERIFY(m_iSimulatorPid > 0);
    QVERIFY(TestNetwork::echoRequestsReceived(m_iSimulatorPid) >= 0);

    // The log file names the monitor's path. The measured windows keep the default of no log:
    // a time-stamped line for every device found would be measured along with the list.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir::setCurrent(dir.path());
    TestWindow::create(dir.path(), "[APPLICATION]\nDEBUG=1\n[SEARCH]\nPING_ACTIVE=true\n").reset();
    m_sPathLine = pingPathLine(dir.path());
    QDir::setCurrent(QDir::tempPath());
    QVERIFY(!m_sPathLine.isEmpty());
}

void TstShownBench::shown()
{
    QList<Phases> lstBare;
    QList<Phases> lstWindow;
    if (!takeTurns(
            m_iRounds, &lstBare, &lstWindow, [this](Phases* pPhases) { bareRound(pPhases); },
            [this](Phases* pPhases) { windowRound(pPhases); }))
        return;
    const auto median = [](const QList<Phases>& lst, qint64 Phases::*pField) {
        QList<qint64> lstValues;
        for (const Phases& phases : lst)
            lstValues << phases.*pField;
        std::sort(lstValues.begin(), lstValues.end());
        return lstValues.at(lstValues.size() / 2);
    };
    const auto ratio = [&](qint64 Phases::*pField) {
        QList<double> lst;
        for (int i = 0; i < lstWindow.size(); ++i)
            lst << double(lstWindow.at(i).*pField) / double(qMax<qint64>(lstBare.at(i).*pField, 1));
        std::sort(lst.begin(), lst.end());
        return QString::asprintf("%.2f (%.2f-%.2f)", lst.at(lst.size() / 2), lst.first(), lst.last());
    };
    const auto blocks = [&](qint64 Phases::*pField) {
        return QString::asprintf("%.2f ms vs %.2f ms", ms(median(lstWindow, pField)), ms(median(lstBare, pField)));
    };
    qInfo().noquote() << QString::asprintf("N=%d, shown, %s, replies %s (median of %d):", m_iDevices,
                                           qPrintable(m_sPathLine), m_iSpreadMs > 0 ? "spread" : "at once", m_iRounds);
    qInfo().noquote() << "  all listed: ratio to the bare reader" << ratio(&Phases::iAllNs)
                      << QString::asprintf("(%.1f ms vs %.1f ms)", ms(median(lstWindow, &Phases::iAllNs)),
                                           ms(median(lstBare, &Phases::iAllNs)));
    qInfo().noquote() << "  CPU of both passes: ratio" << ratio(&Phases::iCpuNs)
                      << QString::asprintf("(%.1f ms vs %.1f ms)", ms(median(lstWindow, &Phases::iCpuNs)),
                                           ms(median(lstBare, &Phases::iCpuNs)));
    // Below one tick the bare reader's figure reads 0: then only the two medians mean anything.
    const qint64 iBareStatNs = median(lstBare, &Phases::iStatCpuNs);
    qInfo().noquote() << "  the same as /proc/PID/stat shows it from outside (ticks of" << 1000 / sysconf(_SC_CLK_TCK)
                      << "ms):" << (iBareStatNs > 0 ? QStringLiteral("ratio ") + ratio(&Phases::iStatCpuNs) : QString())
                      << QString::asprintf("(%.0f ms vs %.0f ms)", ms(median(lstWindow, &Phases::iStatCpuNs)),
                                           ms(iBareStatNs));
    qInfo().noquote() << "  longest block, first pass:" << blocks(&Phases::iFirstNs);
    qInfo().noquote() << "  longest block, second pass:" << blocks(&Phases::iSecondNs);
    qInfo().noquote() << "  end of search:" << blocks(&Phases::iEndOfSearchNs) << "(bare: its first pass)";
    qInfo().noquote() << "  longest block, ping rounds:" << blocks(&Phases::iPingNs);
    qInfo().noquote() << QString::asprintf(
        "  ping rounds: CPU %.1f %% of one core (bare reader %.1f %%)",
        100.0 * double(median(lstWindow, &Phases::iPingCpuNs)) / double(m_iPingPeriods * kPingPeriodMs * 1000000LL),
        100.0 * double(median(lstBare, &Phases::iPingCpuNs)) / double(m_iPingPeriods * kPingPeriodMs * 1000000LL));
    printCheck(QStringLiteral("path"), m_sPathLine);
    for (const Phases& phases : qAsConst(lstWindow))
        printCheck(QStringLiteral("ping"), QStringLiteral("%1 %2 %3 %4")
                                               .arg(m_iPingPeriods)
                                               .arg(phases.iPingProcesses)
                                               .arg(phases.iPingEchos)
                                               .arg(m_iDevices));
}

void TstShownBench::bareRound(Phases* pPhases)
{
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::AnyIPv4, kPort, QAbstractSocket::DontShareAddress));
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    QSet<quint32> setSenders;
    qint64 iStartNs = 0;
    connect(&socket, &QUdpSocket::readyRead, this, [&]() {
        while (socket.hasPendingDatagrams()) {
            QHostAddress sender;
            readDatagram(&socket, &sender);
            if (sender == kHost)
                continue;
            setSenders.insert(sender.toIPv4Address());
            if (pPhases->iAllNs < 0 && setSenders.size() == m_iDevices)
                pPhases->iAllNs = nowNs() - iStartNs;
        }
    });
    probe<QApplication>()->record(true);
    const qint64 iCpuStart = cpuWithChildrenNs();
    const qint64 iStatCpuStart = cpuFromStatNs();
    iStartNs = nowNs();
    socket.writeDatagram(QByteArray("(ID:?)"), kSubnetBroadcast, kPort);
    QTimer::singleShot(kPassGapMs, Qt::PreciseTimer, &socket,
                       [&socket]() { socket.writeDatagram(QByteArray("(CB)(ID:?)"), kSubnetBroadcast, kPort); });
    const qint64 iPassesEndNs = iStartNs + passesMs() * 1000000;
    runLoopFor(iPassesEndNs);
    pPhases->iCpuNs = cpuWithChildrenNs() - iCpuStart;
    pPhases->iStatCpuNs = cpuFromStatNs() - iStatCpuStart;
    const qint64 iPassTwoNs = iStartNs + qint64(kPassGapMs) * 1000000;
    pPhases->iFirstNs = probe<QApplication>()->longest(iStartNs, iPassTwoNs);
    pPhases->iEndOfSearchNs = pPhases->iFirstNs;
    pPhases->iSecondNs = probe<QApplication>()->longest(iPassTwoNs, iPassesEndNs);
    pingRounds(iPassesEndNs, pPhases);
    probe<QApplication>()->record(false);
    QVERIFY2(pPhases->iAllNs > 0,
             qPrintable(QStringLiteral("bare reader heard %1 of %2 devices").arg(setSenders.size()).arg(m_iDevices)));
}

void TstShownBench::windowRound(Phases* pPhases)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir::setCurrent(dir.path());
    std::unique_ptr<Lorimet> pWindow =
        TestWindow::create(dir.path(), QByteArrayLiteral("[SEARCH]\nPING_ACTIVE=true\nPING_PERIOD=") +
                                           QByteArray::number(kPingPeriodMs) + '\n');
    pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow.get()));
    const qint64 iShownNs = nowNs();
    const QString sAllFound = QString::number(m_iDevices) + QStringLiteral(" Geräte gefunden.");
    QTRY_COMPARE_WITH_TIMEOUT(pWindow->statusBar()->currentMessage(), sAllFound, 60000);
    // The first search's second pass and a first ping round of every device are over.
    runLoopFor(qMax(nowNs(), iShownNs + (passesMs() + kPingPeriodMs) * 1000000));
    HideWatch hideWatch;
    auto* pProgress = pWindow->findChild<QProgressBar*>(QStringLiteral("pbSearchStatus"));
    QVERIFY(pProgress);
    pProgress->installEventFilter(&hideWatch);
    qint64 iStartNs = 0;
    connect(pWindow->statusBar(), &QStatusBar::messageChanged, this, [&](const QString& sMessage) {
        if (pPhases->iAllNs < 0 && sMessage == sAllFound)
            pPhases->iAllNs = nowNs() - iStartNs;
    });
    probe<QApplication>()->record(true);
    const qint64 iCpuStart = cpuWithChildrenNs();
    const qint64 iStatCpuStart = cpuFromStatNs();
    QVERIFY(QMetaObject::invokeMethod(pWindow.get(), "on_pbSearch_clicked", Qt::DirectConnection));
    iStartNs = nowNs();
    const qint64 iPassesEndNs = iStartNs + passesMs() * 1000000;
    runLoopFor(iPassesEndNs);
    pPhases->iCpuNs = cpuWithChildrenNs() - iCpuStart;
    pPhases->iStatCpuNs = cpuFromStatNs() - iStatCpuStart;
    const qint64 iPassTwoNs = iStartNs + qint64(kPassGapMs) * 1000000;
    pPhases->iFirstNs = probe<QApplication>()->longestExcept(iStartNs, iPassTwoNs, hideWatch.iHiddenNs);
    pPhases->iEndOfSearchNs = probe<QApplication>()->containing(hideWatch.iHiddenNs);
    pPhases->iSecondNs = probe<QApplication>()->longestExcept(iPassTwoNs, iPassesEndNs, hideWatch.iHiddenNs);
    pingRounds(iPassesEndNs, pPhases);
    probe<QApplication>()->record(false);
    if (qEnvironmentVariableIsSet("LORIMET_BENCH_VERBOSE"))
        qInfo().noquote() << probe<QApplication>()->longestBlocks(8).join(QLatin1String("\n"));

    QVERIFY2(hideWatch.iHiddenNs > 0, "the search did not end");
    QVERIFY2(pPhases->iAllNs > 0, qPrintable(pWindow->statusBar()->currentMessage()));
    pWindow.reset();
    QDir::setCurrent(QDir::tempPath());
}

void TstShownBench::pingRounds(qint64 iFromNs, Phases* pPhases)
{
    const qint64 iCpuStart = cpuWithChildrenNs();
    const qint64 iPidsStart = pidsAllocated();
    const qint64 iEchosStart = TestNetwork::echoRequestsReceived(m_iSimulatorPid);
    const qint64 iEndNs = iFromNs + qint64(m_iPingPeriods) * kPingPeriodMs * 1000000;
    runLoopFor(iEndNs);
    pPhases->iPingEchos = TestNetwork::echoRequestsReceived(m_iSimulatorPid) - iEchosStart;
    pPhases->iPingProcesses = pidsAllocated() - iPidsStart;
    pPhases->iPingCpuNs = cpuWithChildrenNs() - iCpuStart;
    pPhases->iPingNs = probe<QApplication>()->longest(iFromNs, iEndNs);
}

// The measured process of startUp: to the window mapped, as the program's own main() gets there,
// or as a bare QMainWindow does. Prints when each step was done.
int runStartUp(int argc, char** argv, bool bWindow)
{
    const qint64 iMainNs = nowNs();
    QApplication app(argc, argv);
    const qint64 iAppNs = nowNs();
    QTemporaryDir dir;
    QTranslator appTranslator;
    QTranslator qtTranslator;
    std::unique_ptr<QMainWindow> pWindow;
    qint64 iLanguageNs = iAppNs;
    if (bWindow) {
        QDir::setCurrent(dir.path());
        GlobalData::init(dir.path());
        LanguageSetup::install(appTranslator, qtTranslator);
        iLanguageNs = nowNs();
        pWindow = TestWindow::create(dir.path());
    } else {
        pWindow = std::make_unique<QMainWindow>();
        pWindow->setWindowTitle(QStringLiteral("bare"));
        pWindow->resize(1000, 700);
    }
    const qint64 iConstructedNs = nowNs();
    ExposeWatch watch;
    pWindow->winId();
    pWindow->windowHandle()->installEventFilter(&watch);
    pWindow->show();
    const qint64 iShowNs = nowNs();
    QTimer::singleShot(20000, &watch.loop, &QEventLoop::quit);
    watch.loop.exec();
    printCheck(QStringLiteral("startup"), QStringLiteral("%1 %2 %3 %4 %5 %6")
                                              .arg(iMainNs)
                                              .arg(iAppNs)
                                              .arg(iLanguageNs)
                                              .arg(iConstructedNs)
                                              .arg(iShowNs)
                                              .arg(watch.iExposedNs));
    return watch.iExposedNs > 0 ? 0 : 1;
}

// The rows of the device list, every group's children.
int deviceRows(const QTreeWidget* pTree)
{
    int iRows = 0;
    for (int i = 0; pTree && i < pTree->topLevelItemCount(); ++i)
        iRows += pTree->topLevelItem(i)->childCount();
    return iRows;
}

// The measured process of wholeProcess, a whole life: the program's window as main() starts it,
// the ping monitor on unless LORIMET_BENCH_PING_ACTIVE is 0, through its start-up search and the
// ping rounds after it; or a bare QMainWindow whose socket sends the same two requests and reads
// every reply, as long. Prints its CPU at the window mapped and how many devices it listed or
// heard.
int runWholeProcess(int argc, char** argv, bool bWindow)
{
    const int iDevices = qMax(1, fromEnvironment("LORIMET_BENCH_DEVICES", 100));
    const qint64 iLifeMs = kPassGapMs + fromEnvironment("LORIMET_BENCH_SPREAD_MS", 0) + kSettleMs +
                           qMax(2, fromEnvironment("LORIMET_BENCH_PING_PERIODS", 3)) * kPingPeriodMs;
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QTranslator appTranslator;
    QTranslator qtTranslator;
    std::unique_ptr<QMainWindow> pWindow;
    QUdpSocket socket;
    QSet<quint32> setSenders;
    if (bWindow) {
        QDir::setCurrent(dir.path());
        GlobalData::init(dir.path());
        LanguageSetup::install(appTranslator, qtTranslator);
        // The window's start-up search goes out as it is constructed.
        const QByteArray baPing = fromEnvironment("LORIMET_BENCH_PING_ACTIVE", 1) != 0 ? "true" : "false";
        pWindow = TestWindow::create(dir.path(), "[SEARCH]\nPING_ACTIVE=" + baPing +
                                                     "\nPING_PERIOD=" + QByteArray::number(kPingPeriodMs) + '\n');
    } else {
        pWindow = std::make_unique<QMainWindow>();
        pWindow->setWindowTitle(QStringLiteral("bare"));
        pWindow->resize(1000, 700);
        if (!socket.bind(QHostAddress::AnyIPv4, kPort, QAbstractSocket::DontShareAddress)) {
            qWarning("bare reader: %s", qPrintable(socket.errorString()));
            return 1;
        }
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [&socket, &setSenders]() {
            while (socket.hasPendingDatagrams()) {
                QHostAddress sender;
                readDatagram(&socket, &sender);
                if (sender != kHost)
                    setSenders.insert(sender.toIPv4Address());
            }
        });
        socket.writeDatagram(QByteArray("(ID:?)"), kSubnetBroadcast, kPort);
        QTimer::singleShot(kPassGapMs, Qt::PreciseTimer, &socket,
                           [&socket]() { socket.writeDatagram(QByteArray("(CB)(ID:?)"), kSubnetBroadcast, kPort); });
    }
    const qint64 iSearchNs = nowNs();
    ExposeWatch watch;
    pWindow->winId();
    pWindow->windowHandle()->installEventFilter(&watch);
    pWindow->show();
    QTimer::singleShot(20000, &watch.loop, &QEventLoop::quit);
    watch.loop.exec();
    const qint64 iMappedCpuNs = cpuWithChildrenNs();
    runLoopFor(iSearchNs + iLifeMs * 1000000);

    // A loaded machine may list late: then the process lives on until it did.
    int iListed = 0;
    if (bWindow) {
        const QString sAllFound = QString::number(iDevices) + QStringLiteral(" Geräte gefunden.");
        (void)QTest::qWaitFor([&]() { return pWindow->statusBar()->currentMessage() == sAllFound; }, kLateRepliesMs);
        iListed = deviceRows(pWindow->findChild<QTreeWidget*>(QStringLiteral("twDevices")));
        if (iListed != iDevices)
            qWarning("window listed %d of %d devices: %s", iListed, iDevices,
                     qPrintable(pWindow->statusBar()->currentMessage()));
    } else {
        (void)QTest::qWaitFor([&]() { return setSenders.size() == iDevices; }, kLateRepliesMs);
        iListed = setSenders.size();
    }
    printCheck(QStringLiteral("whole"), QStringLiteral("%1 %2").arg(iMappedCpuNs).arg(iListed));
    if (watch.iExposedNs < 0)
        qWarning("the window was not mapped");
    return watch.iExposedNs > 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    // Debug lines on the terminal would be measured along with the window.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QByteArray baChild = qgetenv(kChildVariable);
    if (baChild.startsWith("startup-")) {
        TestNetwork::requirePrivateSite();
        return runStartUp(argc, argv, baChild == "startup-window");
    }
    if (baChild.startsWith("whole-")) {
        TestNetwork::requirePrivateSite();
        return runWholeProcess(argc, argv, baChild == "whole-window");
    }
    Probe app(argc, argv);
    if (baChild == "shown") {
        TstShownBench test;
        return QTest::qExec(&test, argc, argv);
    }
    TstDeviceListBench test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devicelistbench.moc"

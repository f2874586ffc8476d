// The ping monitor against the private site: the device side holds some addresses, others are
// absent. The in-process echo and the ping command follow the same state rules.
#include "pingworker.h"
#include "spawnedprocess.h"
#include "testnetwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include <time.h>

Q_DECLARE_METATYPE(PingWorker::Path)

namespace {
const QString kPresent = QStringLiteral("192.168.0.50");
const QString kGoesAway = QStringLiteral("192.168.0.51");
const QString kAbsent = QStringLiteral("192.168.0.60");

bool setAddress(const QString& sIp, bool bPresent)
{
    return TestNetwork::runOnDeviceSide({QStringLiteral("ip"), QStringLiteral("addr"),
                                         bPresent ? QStringLiteral("add") : QStringLiteral("del"),
                                         sIp + QStringLiteral("/24"), QStringLiteral("dev"), QStringLiteral("lan0")});
}

int lineCount(const QString& sPath)
{
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
}

// The worker on a thread of its own, as the window runs it; ended as the window ends it.
class WorkerThread
{
public:
    explicit WorkerThread(std::unique_ptr<PingWorker> pWorker) : m_pWorker(pWorker.release())
    {
        m_pWorker->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_pWorker, &QObject::deleteLater);
        m_thread.start();
    }
    ~WorkerThread()
    {
        m_pWorker->stop();
        m_thread.quit();
        m_thread.wait();
    }
    PingWorker* worker() const { return m_pWorker; }

private:
    QThread m_thread;
    PingWorker* m_pWorker;
};
} // namespace

class TstPingWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reachability_data();
    void reachability();
    void failedStartCountsAsUnreachable_data();
    void failedStartCountsAsUnreachable();
    void sweepCutOffCountsAsUnreachable();
    void periodOutOfRangeDoesNotSpin_data();
    void periodOutOfRangeDoesNotSpin();
    void silentDeviceHasOneRequestAtATime_data();
    void silentDeviceHasOneRequestAtATime();
    void emptyAddressNeverPinged_data();
    void emptyAddressNeverPinged();
    void stopEndsTickInProgress();
    void removeWhilePingRuns();

private:
    std::unique_ptr<PingWorker> makeWorker(int iPeriod, PingWorker::Path path);
    QString writeFakePing(const QByteArray& baBody);
    QList<bool> reportsFor(const QString& sIp) const;
    int lastReport(const QString& sIp) const; // -1 none, else the state

    std::unique_ptr<QTemporaryDir> m_pDir;
    QList<QPair<QString, bool>> m_lstReports;
};

void TstPingWorker::initTestCase()
{
    TestNetwork::requirePrivateSite();
}

void TstPingWorker::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    m_lstReports.clear();
}

void TstPingWorker::cleanup()
{
    // Reports a worker sent before it ended must not count in the next test.
    QCoreApplication::sendPostedEvents();
    TestNetwork::setDeviceSideSilent(false);
    for (const QString& sIp : {kPresent, kGoesAway})
        setAddress(sIp, false);
    m_pDir.reset();
}

std::unique_ptr<PingWorker> TstPingWorker::makeWorker(int iPeriod, PingWorker::Path path)
{
    auto pWorker = std::make_unique<PingWorker>(iPeriod);
    if (path == PingWorker::Path::Command)
        pWorker->setPingProgram(QStringLiteral("ping"));
    else if (path == PingWorker::Path::Sweep)
        pWorker->setSweepProgram(QStringLiteral("fping"));
    connect(pWorker.get(), &PingWorker::deviceStateChanged, this,
            [this](QString sIp, bool bState) { m_lstReports << qMakePair(sIp, bState); });
    return pWorker;
}

QString TstPingWorker::writeFakePing(const QByteArray& baBody)
{
    const QString sPath = m_pDir->filePath(QStringLiteral("fake-ping"));
    QFile file(sPath);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + baBody) < 0)
        return QString();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return sPath;
}

QList<bool> TstPingWorker::reportsFor(const QString& sIp) const
{
    QList<bool> lst;
    for (const auto& report : m_lstReports) {
        if (report.first == sIp)
            lst << report.second;
    }
    return lst;
}

int TstPingWorker::lastReport(const QString& sIp) const
{
    const QList<bool> lst = reportsFor(sIp);
    return lst.isEmpty() ? -1 : int(lst.last());
}

void TstPingWorker::reachability_data()
{
    QTest::addColumn<PingWorker::Path>("path");
    QTest::newRow("in-process echo") << PingWorker::Path::InProcessEcho;
    QTest::newRow("fping per period") << PingWorker::Path::Sweep;
    QTest::newRow("ping command") << PingWorker::Path::Command;
}

void TstPingWorker::reachability()
{
    QFETCH(PingWorker::Path, path);
    QVERIFY(setAddress(kPresent, true));
    QVERIFY(setAddress(kGoesAway, true));

    std::unique_ptr<PingWorker> pWorker = makeWorker(200, path);
    // The site lets every group open ICMP datagram sockets, so the echo must not fall back.
    QCOMPARE(pWorker->path(), path);
    for (const QString& sIp : {kPresent, kGoesAway, kAbsent})
        pWorker->resetDevice(sIp);
    WorkerThread thread(std::move(pWorker));

    QTRY_COMPARE_WITH_TIMEOUT(lastReport(kPresent), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(lastReport(kGoesAway), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(lastReport(kAbsent), 0, 5000);
    QVERIFY(!reportsFor(kAbsent).contains(true));

    // The device moves away: its address leaves the wire.
    QVERIFY(setAddress(kGoesAway, false));
    m_lstReports.clear();
    QTRY_COMPARE_WITH_TIMEOUT(lastReport(kGoesAway), 0, 5000);
    QVERIFY(reportsFor(kPresent).contains(true));
    QVERIFY(!reportsFor(kPresent).contains(false));
}

void TstPingWorker::failedStartCountsAsUnreachable_data()
{
    QTest::addColumn<PingWorker::Path>("path");
    QTest::newRow("fping per period") << PingWorker::Path::Sweep;
    QTest::newRow("ping command") << PingWorker::Path::Command;
}

void TstPingWorker::failedStartCountsAsUnreachable()
{
    // On the test's own thread, so that the worker's children can be looked at.
    QFETCH(PingWorker::Path, path);
    std::unique_ptr<PingWorker> pWorker = makeWorker(100, path);
    if (path == PingWorker::Path::Sweep)
        pWorker->setSweepProgram(m_pDir->filePath(QStringLiteral("no-such-fping")));
    else
        pWorker->setPingProgram(m_pDir->filePath(QStringLiteral("no-such-ping")));
    pWorker->resetDevice(kPresent);

    // Reported, and pinged again in later periods instead of staying marked as running.
    QTRY_VERIFY_WITH_TIMEOUT(reportsFor(kPresent).size() >= 3, 5000);
    QVERIFY(!reportsFor(kPresent).contains(true));
    pWorker->stop();
    QTRY_VERIFY(pWorker->findChildren<QProcess*>().isEmpty() && pWorker->findChildren<SpawnedProcess*>().isEmpty());
    QCOMPARE(pWorker->deviceStates().value(kPresent), -1);
}

void TstPingWorker::silentDeviceHasOneRequestAtATime_data()
{
    reachability_data();
}

void TstPingWorker::silentDeviceHasOneRequestAtATime()
{
    // Each request waits a whole second for its answer, ten periods: the device must not get
    // a second request while the first one waits.
    QFETCH(PingWorker::Path, path);
    QVERIFY(setAddress(kPresent, true));
    QVERIFY(TestNetwork::setDeviceSideSilent(true));

    const qint64 iBefore = TestNetwork::echoRequestsSent();
    QVERIFY(iBefore >= 0);
    std::unique_ptr<PingWorker> pWorker = makeWorker(100, path);
    pWorker->resetDevice(kPresent);
    QElapsedTimer elapsed;
    elapsed.start();
    {
        WorkerThread thread(std::move(pWorker));
        QTest::qWait(3500);
    }
    const qint64 iSent = TestNetwork::echoRequestsSent() - iBefore;
    const qint64 iMax = elapsed.elapsed() / PingWorker::kAnswerWaitMs + 1;
    QVERIFY2(iSent >= 2 && iSent <= iMax, qPrintable(QStringLiteral("%1 requests, at most %2").arg(iSent).arg(iMax)));
    QVERIFY(!reportsFor(kPresent).isEmpty());
    QVERIFY(!reportsFor(kPresent).contains(true));
}

void TstPingWorker::emptyAddressNeverPinged_data()
{
    reachability_data();
}

void TstPingWorker::emptyAddressNeverPinged()
{
    QFETCH(PingWorker::Path, path);
    QVERIFY(setAddress(kPresent, true));
    std::unique_ptr<PingWorker> pWorker = makeWorker(100, path);
    pWorker->resetDevice(QString());
    pWorker->resetDevice(kPresent);
    WorkerThread thread(std::move(pWorker));

    QTRY_VERIFY_WITH_TIMEOUT(reportsFor(kPresent).size() >= 3, 5000);
    QVERIFY(reportsFor(QString()).isEmpty());
    QCOMPARE(thread.worker()->deviceStates().value(QString(), 99), 0);
}

void TstPingWorker::stopEndsTickInProgress()
{
    // Starting two thousand processes takes the tick a good while; the first one to run
    // says so, and the monitor is stopped right then.
    const QString sLog = m_pDir->filePath(QStringLiteral("started.txt"));
    const QString sProgram = writeFakePing("echo started >> '" + sLog.toLocal8Bit() + "'\nsleep 1\n");
    QVERIFY(!sProgram.isEmpty());
    std::unique_ptr<PingWorker> pWorker = makeWorker(200, PingWorker::Path::Command);
    pWorker->setPingProgram(sProgram);
    constexpr int kDevices = 2000;
    for (int i = 0; i < kDevices; ++i)
        pWorker->resetDevice(QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1));

    WorkerThread thread(std::move(pWorker));
    QElapsedTimer elapsed;
    elapsed.start();
    while (lineCount(sLog) == 0 && elapsed.elapsed() < 10000)
        QThread::msleep(1);
    thread.worker()->stop();

    // Every ping that was started reports; nothing else is started, in this tick or later.
    QTRY_VERIFY2_WITH_TIMEOUT(
        lineCount(sLog) > 0 && m_lstReports.size() == lineCount(sLog),
        qPrintable(QStringLiteral("%1 started, %2 reports").arg(lineCount(sLog)).arg(m_lstReports.size())), 15000);
    const int iStarted = lineCount(sLog);
    QVERIFY2(iStarted < kDevices, qPrintable(QString::number(iStarted)));
    QTest::qWait(1000);
    QCOMPARE(lineCount(sLog), iStarted);
    QCOMPARE(m_lstReports.size(), iStarted);
}

void TstPingWorker::removeWhilePingRuns()
{
    const QString sLog = m_pDir->filePath(QStringLiteral("started.txt"));
    const QString sProgram =
        writeFakePing("echo started >> '" + sLog.toLocal8Bit() +
                      "'\nsleep 1\necho '1 packets transmitted, 1 received, 0% packet loss, time 0ms'\n");
    QVERIFY(!sProgram.isEmpty());
    std::unique_ptr<PingWorker> pWorker = makeWorker(100, PingWorker::Path::Command);
    pWorker->setPingProgram(sProgram);
    pWorker->resetDevice(kPresent);
    WorkerThread thread(std::move(pWorker));

    QTRY_VERIFY_WITH_TIMEOUT(lineCount(sLog) == 1, 5000);
    thread.worker()->removeDevice(kPresent);
    // No further ping: the state seen afterwards is the one the result left.
    thread.worker()->stop();
    QVERIFY(!thread.worker()->deviceStates().contains(kPresent));

    QTRY_COMPARE_WITH_TIMEOUT(lastReport(kPresent), 1, 5000);
    QCOMPARE(thread.worker()->deviceStates().value(kPresent, 99), 2);
    QCOMPARE(lineCount(sLog), 1);
}

void TstPingWorker::sweepCutOffCountsAsUnreachable()
{
    // fping reports one address, mangles the next line and dies before the rest: only the
    // address reported alive counts as answered, each of the others once as unreachable.
    const QString sProgram = writeFakePing("cat > /dev/null\n"
                                           "echo '192.168.0.50 is alive'\n"
                                           "echo '192.168.0.51 is aliveish'\n"
                                           "echo '192.168.0.52 is unreachable'\n"
                                           "printf '192.168.0.53 is al'\n"
                                           "kill -9 $$\n");
    QVERIFY(!sProgram.isEmpty());
    std::unique_ptr<PingWorker> pWorker = makeWorker(100, PingWorker::Path::Sweep);
    pWorker->setSweepProgram(sProgram);
    const QStringList lstDevices{kPresent, kGoesAway, QStringLiteral("192.168.0.52"), QStringLiteral("192.168.0.53"),
                                 kAbsent};
    for (const QString& sIp : lstDevices)
        pWorker->resetDevice(sIp);
    WorkerThread thread(std::move(pWorker));

    QTRY_VERIFY_WITH_TIMEOUT(m_lstReports.size() >= lstDevices.size(), 5000);
    thread.worker()->stop();
    QCOMPARE(reportsFor(kPresent).value(0), true);
    for (const QString& sIp : lstDevices.mid(1))
        QVERIFY2(reportsFor(sIp).value(0, true) == false, qPrintable(sIp));
}

void TstPingWorker::periodOutOfRangeDoesNotSpin_data()
{
    QTest::addColumn<int>("iPeriod");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -250;
}

void TstPingWorker::periodOutOfRangeDoesNotSpin()
{
    // A thread that spins burns its second whatever else the machine does; one that waits for
    // its period burns next to nothing, however slow the machine.
    QFETCH(int, iPeriod);
    QVERIFY(setAddress(kPresent, true));
    std::unique_ptr<PingWorker> pWorker = makeWorker(iPeriod, PingWorker::Path::InProcessEcho);
    QCOMPARE(pWorker->period(), PingWorker::kDefaultPeriodMs);
    pWorker->resetDevice(kPresent);
    WorkerThread thread(std::move(pWorker));
    QTRY_COMPARE_WITH_TIMEOUT(lastReport(kPresent), 1, 5000);

    timespec start{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    QElapsedTimer elapsed;
    elapsed.start();
    QThread::msleep(1000);
    timespec end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    const qint64 iCpuMs = (end.tv_sec - start.tv_sec) * 1000 + (end.tv_nsec - start.tv_nsec) / 1000000;
    QVERIFY2(iCpuMs * 4 < elapsed.elapsed(),
             qPrintable(QStringLiteral("%1 ms CPU in %2 ms").arg(iCpuMs).arg(elapsed.elapsed())));
}

QTEST_GUILESS_MAIN(TstPingWorker)
#include "tst_pingworker.moc"

// What watching a site costs: CPU of the whole process (the worker's thread, the reports
// reaching this thread and, for the command, every ping process) as a share of one core,
// with the ping command per device, with one fping per period and with the in-process echo.
// Prints its figures; asserts only that every device was seen and that the echo and fping are
// each cheaper than a process per device.
//
// By hand: LORIMET_PINGLOAD_DEVICES=1000 ctest -R tst_pingload -V
// LORIMET_PINGLOAD_PATHS=echo,fping (of echo, fping, command) measures only those.
// LORIMET_PINGLOAD_BALLAST_MB=100 makes this process as large as the window's, which is what a
// fork copies.
#include "pingworker.h"
#include "testnetwork.h"
#include "testsite.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {
struct CpuUs
{
    qint64 iSelf = 0;
    qint64 iChildren = 0;
};

CpuUs processCpuUs()
{
    // Children count once they have ended and been waited for, as every ping is.
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto us = [](const timeval& tv) { return qint64(tv.tv_sec) * 1000000 + tv.tv_usec; };
    return {us(self.ru_utime) + us(self.ru_stime), us(children.ru_utime) + us(children.ru_stime)};
}

int fromEnvironment(const char* pName, int iDefault)
{
    bool bOk = false;
    const int iValue = qEnvironmentVariableIntValue(pName, &bOk);
    return bOk && iValue > 0 ? iValue : iDefault;
}
} // namespace

class TstPingLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandAgainstEcho();

private:
    struct Figures
    {
        double dPercent = 0;
        qint64 iCpuMs = 0;
        qint64 iChildrenMs = 0; // of iCpuMs, in the ping processes
        qint64 iWallMs = 0;
        int iReports = 0;
        int iAnswered = 0; // devices that answered at least once while measured
    };
    Figures measure(PingWorker::Path path);

    TestSite m_site;
    QByteArray m_baBallast;
    QStringList m_lstAddresses;
    int m_iPeriods = 5;
};

void TstPingLoad::initTestCase()
{
    TestNetwork::requirePrivateSite();
    const int iDevices = fromEnvironment("LORIMET_PINGLOAD_DEVICES", 100);
    m_iPeriods = fromEnvironment("LORIMET_PINGLOAD_PERIODS", 5);
    // Written, so that every page is this process's own.
    m_baBallast.fill('x', fromEnvironment("LORIMET_PINGLOAD_BALLAST_MB", 0) * 1024 * 1024);
    // The devices from 192.168.1.1 on, as sim/sites/thousand.json has them.
    const QByteArray baSite = QStringLiteral(R"({"generate": [{"count": %1, "type": "WXF", "ip": "192.168.1.1",
        "mask": "255.255.0.0", "description": "Box %n"}]})")
                                  .arg(iDevices)
                                  .toUtf8();
    QVERIFY2(m_site.start(baSite, 60000), qPrintable(m_site.errorString()));
    for (int i = 0; m_lstAddresses.size() < iDevices; ++i) {
        if (i % 256 != 0 && i % 256 != 255)
            m_lstAddresses << QStringLiteral("192.168.%1.%2").arg(1 + i / 256).arg(i % 256);
    }
}

TstPingLoad::Figures TstPingLoad::measure(PingWorker::Path path)
{
    auto* pWorker = new PingWorker(1000);
    if (path == PingWorker::Path::Command)
        pWorker->setPingProgram(QStringLiteral("ping"));
    else if (path == PingWorker::Path::Sweep)
        pWorker->setSweepProgram(QStringLiteral("fping"));
    QHash<QString, int> mapAnswers;
    int iReports = 0;
    // Reports still queued when the measurement ends go with the receiver.
    QObject receiver;
    connect(pWorker, &PingWorker::deviceStateChanged, &receiver, [&](QString sIp, bool bState) {
        ++iReports;
        if (bState)
            ++mapAnswers[sIp];
    });
    for (const QString& sIp : qAsConst(m_lstAddresses))
        pWorker->resetDevice(sIp);

    QThread thread;
    pWorker->moveToThread(&thread);
    connect(&thread, &QThread::finished, pWorker, &QObject::deleteLater);
    thread.start();

    // A first round resolves every neighbour; only then is it the steady cost.
    if (!QTest::qWaitFor([&] { return mapAnswers.size() == m_lstAddresses.size(); }, 60000))
        std::printf("pingload: only %d of the devices answered the first round\n", int(mapAnswers.size()));
    // Measured from half a period on, so that the window holds whole rounds.
    QTest::qWait(500);
    mapAnswers.clear();
    iReports = 0;
    const CpuUs cpuStart = processCpuUs();
    QElapsedTimer wall;
    wall.start();
    {
        // A plain event loop, as the window's: QTest::qWait would wake this thread every 10 ms
        // and put its own polling into the figure.
        QEventLoop loop;
        QTimer::singleShot(m_iPeriods * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const CpuUs cpuEnd = processCpuUs();
    Figures figures;
    figures.iChildrenMs = (cpuEnd.iChildren - cpuStart.iChildren) / 1000;
    figures.iCpuMs = (cpuEnd.iSelf - cpuStart.iSelf) / 1000 + figures.iChildrenMs;
    figures.iWallMs = wall.elapsed();
    figures.iReports = iReports;
    figures.iAnswered = mapAnswers.size();
    figures.dPercent = 100.0 * double(figures.iCpuMs) / double(qMax<qint64>(1, figures.iWallMs));

    pWorker->stop();
    thread.quit();
    thread.wait();

    std::printf("pingload: %-15s %5d devices: %6.2f %% of one core (%lld ms CPU, %lld of them in children, in %lld "
                "ms), %.0f reports per period, %d devices answered\n",
                path == PingWorker::Path::Command ? "ping command"
                : path == PingWorker::Path::Sweep ? "fping per period"
                                                  : "in-process echo",
                int(m_lstAddresses.size()), figures.dPercent, figures.iCpuMs, figures.iChildrenMs, figures.iWallMs,
                double(figures.iReports) / m_iPeriods, figures.iAnswered);
    std::fflush(stdout);
    return figures;
}

void TstPingLoad::commandAgainstEcho()
{
    const QStringList lstPaths =
        qEnvironmentVariable("LORIMET_PINGLOAD_PATHS", QStringLiteral("echo,fping,command")).split(QLatin1Char(','));
    if (!lstPaths.contains(QStringLiteral("command"))) {
        // Only the figures: the comparisons need the command's.
        for (const QString& sPath : lstPaths) {
            if (sPath == QLatin1String("echo"))
                QCOMPARE(measure(PingWorker::Path::InProcessEcho).iAnswered, m_lstAddresses.size());
            else if (sPath == QLatin1String("fping"))
                QCOMPARE(measure(PingWorker::Path::Sweep).iAnswered, m_lstAddresses.size());
        }
        return;
    }
    const Figures echo = measure(PingWorker::Path::InProcessEcho);
    const Figures sweep = measure(PingWorker::Path::Sweep);
    const Figures command = measure(PingWorker::Path::Command);
    QCOMPARE(echo.iAnswered, m_lstAddresses.size());
    QCOMPARE(sweep.iAnswered, m_lstAddresses.size());
    QCOMPARE(command.iAnswered, m_lstAddresses.size());
    QVERIFY2(echo.iCpuMs < command.iCpuMs || command.iCpuMs == 0,
             qPrintable(QStringLiteral("echo %1 ms, command %2 ms").arg(echo.iCpuMs).arg(command.iCpuMs)));
    QVERIFY2(sweep.iCpuMs < command.iCpuMs || command.iCpuMs == 0,
             qPrintable(QStringLiteral("fping %1 ms, command %2 ms").arg(sweep.iCpuMs).arg(command.iCpuMs)));
}

QTEST_GUILESS_MAIN(TstPingLoad)
#include "tst_pingload.moc"

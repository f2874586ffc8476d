#include "testnetwork.h"
#include "testsite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QSet>
#include <QTest>
#include <QUdpSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace {
// CPU time of a process in nanoseconds, all its threads: schedstat where the kernel has it,
// else utime + stime in clock ticks.
qint64 cpuNs(qint64 iPid)
{
    qint64 iNs = 0;
    const QDir dir(QStringLiteral("/proc/%1/task").arg(iPid));
    const QStringList lstTasks = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& sTask : lstTasks) {
        QFile schedstat(dir.filePath(sTask + QStringLiteral("/schedstat")));
        bool bOk = false;
        if (schedstat.open(QIODevice::ReadOnly))
            iNs += schedstat.readAll().split(' ').value(0).toLongLong(&bOk);
        if (!bOk) {
            QFile stat(dir.filePath(sTask + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                return -1;
            const QByteArray ba = stat.readAll();
            const QList<QByteArray> lst = ba.mid(ba.lastIndexOf(')') + 2).split(' ');
            iNs += (lst.value(11).toLongLong() + lst.value(12).toLongLong()) * 1000000000 / sysconf(_SC_CLK_TCK);
        }
    }
    return lstTasks.isEmpty() ? -1 : iNs;
}
} // namespace

class TstSimLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneSearchOfThousandDevices();
};

void TstSimLoad::initTestCase()
{
    TestNetwork::requirePrivateSite();
}

void TstSimLoad::oneSearchOfThousandDevices()
{
    TestSite site;
    QVERIFY2(site.startFile(TestSite::siteFile(QStringLiteral("thousand.json")), 60000),
             qPrintable(site.errorString()));

    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::AnyIPv4, 9000, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    // A thousand answers at once overflow the default receive buffer of the reader, not the simulator.
    const int iBuffer = 8 * 1024 * 1024;
    setsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_RCVBUFFORCE, &iBuffer, sizeof iBuffer);

    const int iSearches = 5;
    qint64 iCpuTotal = 0;
    for (int iSearch = 0; iSearch < iSearches; ++iSearch) {
        const qint64 iCpuBefore = cpuNs(site.processId());
        socket.writeDatagram("(ID:?)", QHostAddress(QHostAddress::Broadcast), 9000);
        QSet<QString> setSenders;
        QElapsedTimer timer;
        timer.start();
        while (setSenders.size() < 1000 && timer.elapsed() < 5000) {
            socket.waitForReadyRead(50);
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = socket.receiveDatagram();
                if (datagram.data().startsWith("(ID:WXF;2;1.05;Box "))
                    setSenders.insert(datagram.senderAddress().toString());
            }
        }
        QCOMPARE(setSenders.size(), 1000);
        // Let the simulator finish its turn before reading its clock.
        QTest::qWait(100);
        iCpuTotal += cpuNs(site.processId()) - iCpuBefore;
    }
    const double dMs = iCpuTotal / 1e6 / iSearches;
    qInfo("CPU time of lorimet-sim for one search of 1000 devices: %.2f ms", dMs);
    // Low CPU: a search of a thousand devices costs a small fraction of a second.
    QVERIFY2(dMs < 250, qPrintable(QString::number(dMs)));
}

QTEST_GUILESS_MAIN(TstSimLoad)
#include "tst_simload.moc"

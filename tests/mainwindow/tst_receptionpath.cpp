// The reception path from the device side of the site: how identification texts arrive, that the
// window knows its own datagrams, and that a burst in analysis mode leaves the window responsive
// while every datagram still reaches the log and the pane.
#include "lorimet.h"
#include "testsite.h"
#include "windowtest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>

#include <atomic>
#include <functional>
#include <thread>

#include <sched.h>
#include <unistd.h>

namespace {
constexpr int kBurst = 5000;
const char kBurstDevice[] = "192.168.0.54";

QByteArray burstDatagram(int i)
{
    return QStringLiteral("(BURST:%1)").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
}

// One device that answers no search and, on "play", fires kBurst datagrams at the host at once.
QByteArray burstSite()
{
    QByteArray baSteps;
    for (int i = 0; i < kBurst; ++i)
        baSteps += (i ? ",{\"bytes\": \"" : "{\"bytes\": \"") + burstDatagram(i).toHex() + "\"}";
    return QByteArray("{\"devices\": [{\"type\": \"ZIZ\", \"ip\": \"") + kBurstDevice +
           "\", \"behaviour\": {\"identify\": false}, \"script\": {\"host\": \"192.168.0.10\", \"port\": 9000, "
           "\"steps\": [" +
           baSteps + "]}}]}";
}

// How long an event posted to the GUI thread waits before it runs, sampled from a thread of its own
// every few milliseconds: what a click meets while the window is busy.
class LatencyProbe
{
public:
    void start()
    {
        m_iLongestNs = 0;
        m_bStop = false;
        m_thread = std::thread([this]() {
            while (!m_bStop) {
                QElapsedTimer posted;
                posted.start();
                QMetaObject::invokeMethod(
                    qApp, [this, posted]() { m_iLongestNs = qMax<qint64>(m_iLongestNs, posted.nsecsElapsed()); },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    qint64 stopMs()
    {
        m_bStop = true;
        m_thread.join();
        QCoreApplication::processEvents();
        return m_iLongestNs / 1000000;
    }

private:
    std::thread m_thread;
    std::atomic_bool m_bStop{false};
    qint64 m_iLongestNs = 0; // GUI thread only
};

// Runs the event loop until bDone() holds (checked every 10 ms) or iTimeoutMs have passed.
bool runUntil(const std::function<bool()>& bDone, int iTimeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&]() {
        if (bDone())
            loop.quit();
    });
    check.start(10);
    QTimer::singleShot(iTimeoutMs, &loop, &QEventLoop::quit);
    if (!bDone())
        loop.exec();
    return bDone();
}

// UDP receive buffer errors of this namespace: datagrams the kernel dropped.
qint64 receiveBufferErrors()
{
    QFile file(QStringLiteral("/proc/net/snmp"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lstLines = file.readAll().split('\n');
    for (int i = 0; i + 1 < lstLines.size(); ++i) {
        if (!lstLines.at(i).startsWith("Udp:") || !lstLines.at(i + 1).startsWith("Udp:"))
            continue;
        const QList<QByteArray> lstNames = lstLines.at(i).simplified().split(' ');
        const QList<QByteArray> lstValues = lstLines.at(i + 1).simplified().split(' ');
        return lstValues.value(lstNames.indexOf("RcvbufErrors")).toLongLong();
    }
    return -1;
}
} // namespace

class TstReceptionPath : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { initFolder(); }
    void cleanup() { cleanFolder(); }

    void identificationTexts();
    void ownBroadcastIgnored();
    void burstLeavesWindowResponsive();
};

void TstReceptionPath::initTestCase()
{
    initSite();
    // As on Debian, where the host name resolves to 127.0.1.1: here it resolves to loopback only,
    // so the window can know its own address only from its interfaces. A host name of its own
    // (UTS namespace) changes nothing outside this test.
    QVERIFY2(unshare(CLONE_NEWUTS) == 0 && sethostname("localhost", 9) == 0, "cannot set a private host name");
}

void TstReceptionPath::identificationTexts()
{
    TestSite site;
    QVERIFY2(site.start(R"({"devices": [
        {"type": "WXF", "ip": "192.168.0.51", "hw": "2", "sw": "1.05", "description": "Süd",
         "behaviour": {"latin1Identification": true}},
        {"type": "WXF", "ip": "192.168.0.52", "description": "Voilà"},
        {"type": "WXF", "ip": "192.168.0.53", "description": "Voilà Süd 3", "behaviour": {"spacesAsA0": true}},
        {"type": "WXF", "ip": "192.168.0.54", "description": "Größe M",
         "behaviour": {"latin1Identification": true, "spacesAsA0": true}}]})"),
             qPrintable(site.errorString()));
    makeWindow("[APPLICATION]\nDEBUG=1\n[SEARCH]\nPING_ACTIVE=false\n");
    QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->statusBar()->currentMessage(), QStringLiteral("4 Geräte gefunden."), 5000);

    QTreeWidgetItem* pGroup = widget<QTreeWidget>("twDevices")->topLevelItem(0);
    QStringList lstDescriptions;
    for (int i = 0; i < pGroup->childCount(); ++i)
        lstDescriptions << pGroup->child(i)->text(1);
    QCOMPARE(lstDescriptions, QStringList({QStringLiteral("Süd"), QStringLiteral("Voilà"),
                                           QStringLiteral("Voilà Süd 3"), QStringLiteral("Größe M")}));
    // The log shows the Latin-1 text as it is, not a replacement character.
    QVERIFY(logText().contains(QStringLiteral(">>RECV: UDP datagram received (ID:WXF;2;1.05;Süd) (19 bytes) from "
                                              "192.168.0.51:9000.")));
}

void TstReceptionPath::ownBroadcastIgnored()
{
    makeWindow("[APPLICATION]\nANALYZE=true\n[SEARCH]\nPING_ACTIVE=false\n");
    // The start-up search's own request comes back from the subnet broadcast.
    QTRY_VERIFY_WITH_TIMEOUT(widget<QTextBrowser>("tbDatagram")
                                 ->toPlainText()
                                 .contains(QStringLiteral("RX -> 192.168.0.10 IGNORING DATAGRAMM: (ID:?)")),
                             3000);
    QVERIFY(!widget<QTextBrowser>("tbDatagram")->toPlainText().contains(QStringLiteral("PROCESSING")));
}

void TstReceptionPath::burstLeavesWindowResponsive()
{
    TestSite site;
    QVERIFY2(site.start(burstSite()), qPrintable(site.errorString()));
    const qint64 iDroppedBefore = receiveBufferErrors();
    LatencyProbe probe;

    // Baseline in the same run: a bare reader of the same burst.
    qint64 iBaselineMs = 0;
    {
        QUdpSocket socket;
        QVERIFY(socket.bind(QHostAddress::AnyIPv4, 9000, QAbstractSocket::DontShareAddress));
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 * 1024 * 1024);
        int iRead = 0;
        connect(&socket, &QUdpSocket::readyRead, this, [&]() {
            while (socket.hasPendingDatagrams()) {
                QByteArray ba(int(socket.pendingDatagramSize()), Qt::Uninitialized);
                socket.readDatagram(ba.data(), ba.size());
                ++iRead;
            }
        });
        probe.start();
        QVERIFY(site.command(QStringLiteral("play ") + QLatin1String(kBurstDevice)));
        const bool bAll = runUntil([&]() { return iRead >= kBurst; }, 30000);
        iBaselineMs = probe.stopMs();
        QVERIFY2(bAll, qPrintable(QStringLiteral("bare reader got %1 of %2").arg(iRead).arg(kBurst)));
    }

    makeWindow("[APPLICATION]\nDEBUG=1\nANALYZE=true\nAnalyzeHex=true\n[SEARCH]\nPING_ACTIVE=false\n");
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->statusBar()->currentMessage(), QStringLiteral("Kein Gerät gefunden."), 5000);
    QTest::qWait(1200); // past the search's second pass
    auto* pPane = widget<QTextBrowser>("tbDatagram");
    pPane->clear();

    // Two hex rows and the classification line per datagram.
    const int iPaneLines = 3 * kBurst;
    probe.start();
    QElapsedTimer burst;
    burst.start();
    QVERIFY(site.command(QStringLiteral("play ") + QLatin1String(kBurstDevice)));
    const bool bAll = runUntil([&]() { return pPane->document()->blockCount() >= iPaneLines; }, 120000);
    const qint64 iBurstMs = burst.elapsed();
    const qint64 iWindowMs = probe.stopMs();
    qInfo("longest wait of a posted event: window %lld ms, bare reader %lld ms; burst taken in %lld ms", iWindowMs,
          iBaselineMs, iBurstMs);
    QVERIFY2(bAll, qPrintable(QStringLiteral("%1 pane lines of %2; %3 datagrams dropped by the kernel")
                                  .arg(pPane->document()->blockCount())
                                  .arg(iPaneLines)
                                  .arg(receiveBufferErrors() - iDroppedBefore)));
    // A click must be answered within 200 ms; a slow machine gets what its bare reader needed on top.
    QVERIFY2(iWindowMs <= 200 + 10 * iBaselineMs, qPrintable(QString::number(iWindowMs)));

    // Every datagram, in order, in the pane and in the log.
    const QStringList lstPane = pPane->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lstPane.size(), iPaneLines);
    const QString sLog = logText();
    int iLogFrom = 0;
    for (int i = 0; i < kBurst; ++i) {
        const QString sText = QString::fromLatin1(burstDatagram(i));
        QCOMPARE(lstPane.at(3 * i + 2), QStringLiteral("RX -> %1 PROCESSING DATAGRAMM: %2").arg(kBurstDevice, sText));
        QVERIFY(lstPane.at(3 * i).startsWith(QLatin1String("RX (HEX) -> 28 42 55 52 53 54 3a ")));
        QVERIFY(lstPane.at(3 * i + 1).startsWith(QLatin1String("RX (HEX) -> ")));
        const int iAt = sLog.indexOf(
            QStringLiteral(">>RECV: UDP datagram received %1 (12 bytes) from %2:9000.").arg(sText, kBurstDevice),
            iLogFrom);
        QVERIFY2(iAt >= iLogFrom, qPrintable(sText));
        iLogFrom = iAt + 1;
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TstReceptionPath test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_receptionpath.moc"

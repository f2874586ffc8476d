// The device list under a crowd of identification replies: the real window with its socket
// against a bare reader of the same replies from the same simulated site, in the same run.
// It reports figures and fails only when the list comes out wrong, never on timing alone.
//
//   LORIMET_BENCH_DEVICES=3000 ctest --test-dir build -R tst_devicelistbench -V
// (ctest alone runs it with 100 devices.)
#include "lorimet.h"
#include "testnetwork.h"
#include "testsite.h"
#include "testwindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>

#include <memory>

#include <time.h>

namespace {
const QHostAddress kHost(QStringLiteral("192.168.0.10"));
const QHostAddress kSubnetBroadcast(QStringLiteral("192.168.0.255"));
constexpr quint16 kPort = 9000;
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
constexpr int kPassGapMs = 1000;
constexpr int kSettleMs = 500;

qint64 clockNs(clockid_t iClock)
{
    timespec ts{};
    clock_gettime(iClock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 nowNs()
{
    return clockNs(CLOCK_MONOTONIC);
}

double ms(qint64 iNs)
{
    return double(iNs) / 1e6;
}

// Every event the loop hands out at the top level is a stretch in which nothing else runs:
// the longest of them is the longest a click would have to wait.
class BlockProbe : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* pReceiver, QEvent* pEvent) override
    {
        if (m_iDepth > 0 || !m_bRecording)
            return nested(pReceiver, pEvent);
        const qint64 iStart = nowNs();
        const bool bResult = nested(pReceiver, pEvent);
        const qint64 iLength = nowNs() - iStart;
        if (iLength > 100000)
            m_lstBlocks.append({iStart, iLength});
        return bResult;
    }

    void record(bool bOn)
    {
        if (bOn)
            m_lstBlocks.clear();
        m_bRecording = bOn;
    }

    // Longest block that began within [iFromNs, iToNs).
    qint64 longest(qint64 iFromNs, qint64 iToNs) const
    {
        qint64 iLongest = 0;
        for (const auto& block : m_lstBlocks) {
            if (block.first >= iFromNs && block.first < iToNs)
                iLongest = qMax(iLongest, block.second);
        }
        return iLongest;
    }

private:
    bool nested(QObject* pReceiver, QEvent* pEvent)
    {
        ++m_iDepth;
        const bool bResult = QApplication::notify(pReceiver, pEvent);
        --m_iDepth;
        return bResult;
    }

    int m_iDepth = 0;
    bool m_bRecording = false;
    QList<QPair<qint64, qint64>> m_lstBlocks;
};

BlockProbe* probe()
{
    return static_cast<BlockProbe*>(QCoreApplication::instance());
}

void runLoopFor(qint64 iUntilNs)
{
    const qint64 iLeftMs = (iUntilNs - nowNs()) / 1000000;
    if (iLeftMs <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(iLeftMs), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures
{
    qint64 iAllNs = -1; // from the request until the last of the N devices was read or listed
    qint64 iCpuNs = 0;  // CPU of the whole process over both passes
    qint64 iBlockNs = 0;
    qint64 iSecondPassBlockNs = 0;
};

// Half I/O boxes, a quarter keyboards, a quarter matrices, in three address ranges.
QByteArray siteJson(int iDevices, int iSpreadMs)
{
    const int iBoxes = (iDevices + 1) / 2;
    const int iKeyboards = iDevices / 4;
    const int iMatrices = iDevices - iBoxes - iKeyboards;
    QByteArray baGenerate;
    const auto add = [&baGenerate](int iCount, const char* pType, const char* pIp, const char* pSw) {
        if (iCount == 0)
            return;
        if (!baGenerate.isEmpty())
            baGenerate += ',';
        baGenerate += QByteArray("{\"count\": ") + QByteArray::number(iCount) + ", \"type\": \"" + pType +
                      "\", \"ip\": \"" + pIp + "\", \"hw\": \"2\", \"sw\": \"" + pSw +
                      "\", \"description\": \"Gerät %n\"}";
    };
    add(iBoxes, "WXF", "192.168.1.1", "1.05");
    add(iKeyboards, "ZIZ", "192.168.20.1", "2.00");
    add(iMatrices, "Calder", "192.168.40.1", "010203ST");
    return "{\"replySpreadMs\": " + QByteArray::number(iSpreadMs) +
           ", \"defaults\": {\"mask\": \"255.255.0.0\", \"gateway\": \"192.168.0.1\"}, \"generate\": [" + baGenerate +
           "]}";
}

quint32 address(const QString& sIp)
{
    return QHostAddress(sIp).toIPv4Address();
}
} // namespace

class tst_DeviceListBench : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replies_data();
    void replies();

private:
    void runBareReader(Figures* pFigures);
    void runWindow(Figures* pFigures);
    void checkList(QTreeWidget* pTree);

    int m_iDevices = 100;
    int m_iSpreadMs = 0;
};

void tst_DeviceListBench::initTestCase()
{
    TestNetwork::requirePrivateSite();
    bool bOk = false;
    const int iDevices = qEnvironmentVariableIntValue("LORIMET_BENCH_DEVICES", &bOk);
    if (bOk && iDevices > 0)
        m_iDevices = iDevices;
}

void tst_DeviceListBench::replies_data()
{
    QTest::addColumn<int>("iSpreadMs");
    QTest::newRow("all at once") << 0;
    QTest::newRow("spread over 500 ms") << 500;
}

void tst_DeviceListBench::replies()
{
    QFETCH(int, iSpreadMs);
    m_iSpreadMs = iSpreadMs;

    TestSite site;
    QVERIFY2(site.start(siteJson(m_iDevices, m_iSpreadMs), 120000), qPrintable(site.errorString()));

    Figures bare;
    runBareReader(&bare);
    if (QTest::currentTestFailed())
        return;
    Figures window;
    runWindow(&window);
    if (QTest::currentTestFailed())
        return;

    const double dRatio = double(window.iAllNs) / double(qMax<qint64>(bare.iAllNs, 1));
    qInfo().noquote() << QString::asprintf(
        "N=%d, %s: all listed after %.1f ms, bare reader %.1f ms, ratio %.2f; CPU %.1f ms vs %.1f ms (%.2fx); "
        "longest block %.2f ms (bare %.2f ms); second pass %.2f ms (bare %.2f ms)",
        m_iDevices, QTest::currentDataTag(), ms(window.iAllNs), ms(bare.iAllNs), dRatio, ms(window.iCpuNs),
        ms(bare.iCpuNs), double(window.iCpuNs) / double(qMax<qint64>(bare.iCpuNs, 1)), ms(window.iBlockNs),
        ms(bare.iBlockNs), ms(window.iSecondPassBlockNs), ms(bare.iSecondPassBlockNs));
}

// What any program must do at least: read every reply of both passes from its socket.
void tst_DeviceListBench::runBareReader(Figures* pFigures)
{
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::AnyIPv4, kPort, QAbstractSocket::DontShareAddress));
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    QSet<quint32> setSenders;
    qint64 iStartNs = 0;
    connect(&socket, &QUdpSocket::readyRead, this, [&]() {
        while (socket.hasPendingDatagrams()) {
            QByteArray ba(int(qMax<qint64>(socket.pendingDatagramSize(), 0)), Qt::Uninitialized);
            QHostAddress sender;
            quint16 iPort = 0;
            socket.readDatagram(ba.data(), ba.size(), &sender, &iPort);
            if (sender == kHost)
                continue;
            setSenders.insert(sender.toIPv4Address());
            if (pFigures->iAllNs < 0 && setSenders.size() == m_iDevices)
                pFigures->iAllNs = nowNs() - iStartNs;
        }
    });

    probe()->record(true);
    const qint64 iCpuStart = clockNs(CLOCK_PROCESS_CPUTIME_ID);
    iStartNs = nowNs();
    socket.writeDatagram(QByteArray("(ID:?)"), kSubnetBroadcast, kPort);
    QTimer::singleShot(kPassGapMs, Qt::PreciseTimer, &socket,
                       [&socket]() { socket.writeDatagram(QByteArray("(CB)(ID:?)"), kSubnetBroadcast, kPort); });
    runLoopFor(iStartNs + qint64(kPassGapMs + m_iSpreadMs + kSettleMs) * 1000000);
    pFigures->iCpuNs = clockNs(CLOCK_PROCESS_CPUTIME_ID) - iCpuStart;
    probe()->record(false);
    const qint64 iPassTwoNs = iStartNs + qint64(kPassGapMs) * 1000000;
    pFigures->iBlockNs = probe()->longest(iStartNs, iPassTwoNs);
    pFigures->iSecondPassBlockNs = probe()->longest(iPassTwoNs, nowNs());
    QVERIFY2(pFigures->iAllNs > 0, qPrintable(QStringLiteral("bare reader heard %1 of %2 devices")
                                                  .arg(setSenders.size())
                                                  .arg(m_iDevices)));
}

// The window's "Automatische Suche" on a list already shown, after a first search at start-up.
void tst_DeviceListBench::runWindow(Figures* pFigures)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir::setCurrent(dir.path());
    std::unique_ptr<Lorimet> pWindow = TestWindow::create(dir.path(), "[SEARCH]\n");
    const qint64 iCreatedNs = nowNs();
    pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow.get()));
    const QString sAllFound = QString::number(m_iDevices) + QStringLiteral(" Geräte gefunden.");
    QTRY_COMPARE_WITH_TIMEOUT(pWindow->statusBar()->currentMessage(), sAllFound, 30000);
    runLoopFor(iCreatedNs + qint64(kPassGapMs + m_iSpreadMs + kSettleMs) * 1000000);

    qint64 iStartNs = 0;
    connect(pWindow->statusBar(), &QStatusBar::messageChanged, this, [&](const QString& sMessage) {
        if (pFigures->iAllNs < 0 && sMessage == sAllFound)
            pFigures->iAllNs = nowNs() - iStartNs;
    });
    probe()->record(true);
    const qint64 iCpuStart = clockNs(CLOCK_PROCESS_CPUTIME_ID);
    QVERIFY(QMetaObject::invokeMethod(pWindow.get(), "on_pbSearch_clicked", Qt::DirectConnection));
    // The request went out inside the click; what came before it is the old list's removal.
    iStartNs = nowNs();
    runLoopFor(iStartNs + qint64(kPassGapMs + m_iSpreadMs + kSettleMs) * 1000000);
    pFigures->iCpuNs = clockNs(CLOCK_PROCESS_CPUTIME_ID) - iCpuStart;
    probe()->record(false);
    const qint64 iPassTwoNs = iStartNs + qint64(kPassGapMs) * 1000000;
    pFigures->iBlockNs = probe()->longest(iStartNs, iPassTwoNs);
    pFigures->iSecondPassBlockNs = probe()->longest(iPassTwoNs, nowNs());

    QVERIFY2(pFigures->iAllNs > 0, qPrintable(pWindow->statusBar()->currentMessage()));
    checkList(pWindow->findChild<QTreeWidget*>(QStringLiteral("twDevices")));
    pWindow.reset();
    QDir::setCurrent(QDir::tempPath());
}

void tst_DeviceListBench::checkList(QTreeWidget* pTree)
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

int main(int argc, char** argv)
{
    // Debug lines on the terminal would be measured along with the window.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    BlockProbe app(argc, argv);
    tst_DeviceListBench test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devicelistbench.moc"

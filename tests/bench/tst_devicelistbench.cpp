// The device list under a crowd of identification replies: the real window with its socket
// against a bare reader of the same replies from the same simulated site, in the same run.
// It reports figures and fails only when the list comes out wrong, never on timing alone.
//
// ctest runs every row once with 100 devices. By hand, one row per private site (the simulator
// takes long to remove thousands of addresses before a next row could add them again):
//   export QT_QPA_PLATFORM=offscreen LORIMET_BUILD_DIR=$PWD/build LORIMET_SOURCE_DIR=$PWD
//   LORIMET_BENCH_DEVICES=3000 LORIMET_BENCH_ROUNDS=5 scripts/site run -- build/tst_devicelistbench
//       "replies:all at once"
// Figures are medians over the rounds; LORIMET_BENCH_VERBOSE lists the longest blocks.
#include "benchprobe.h"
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
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>

#include <algorithm>
#include <memory>

#include <time.h>

namespace {
using namespace Bench;
using Probe = BlockProbe<QApplication>;
const QHostAddress kHost(QStringLiteral("192.168.0.10"));
const QHostAddress kSubnetBroadcast(QStringLiteral("192.168.0.255"));
constexpr quint16 kPort = 9000;
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
constexpr int kPassGapMs = 1000;
constexpr int kSettleMs = 500;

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
    int m_iRounds = 1;
    int m_iSpreadMs = 0;
    bool m_bShown = false;
    bool m_bPingMonitor = false;
};

void tst_DeviceListBench::initTestCase()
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

void tst_DeviceListBench::replies_data()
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

void tst_DeviceListBench::replies()
{
    QFETCH(int, iSpreadMs);
    QFETCH(bool, bShown);
    QFETCH(bool, bPingMonitor);
    m_iSpreadMs = iSpreadMs;
    m_bShown = bShown;
    m_bPingMonitor = bPingMonitor;

    TestSite site;
    QVERIFY2(site.start(siteJson(m_iDevices, m_iSpreadMs), 120000), qPrintable(site.errorString()));

    // Rounds take turns, so that the pair of a round meets the same load of the machine.
    QList<Figures> lstBare;
    QList<Figures> lstWindow;
    for (int i = 0; i < m_iRounds; ++i) {
        lstBare << Figures();
        runBareReader(&lstBare.last());
        if (QTest::currentTestFailed())
            return;
        lstWindow << Figures();
        runWindow(&lstWindow.last());
        if (QTest::currentTestFailed())
            return;
    }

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
    QVERIFY2(pFigures->iAllNs > 0,
             qPrintable(QStringLiteral("bare reader heard %1 of %2 devices").arg(setSenders.size()).arg(m_iDevices)));
}

// The window's "Automatische Suche" on a list already shown, after a first search at start-up.
void tst_DeviceListBench::runWindow(Figures* pFigures)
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
    Probe app(argc, argv);
    tst_DeviceListBench test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devicelistbench.moc"

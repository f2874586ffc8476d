// The simulator's faults: seeded loss on each direction and the write modes, judged by what a
// socket of the application's side receives and by the simulator's own record.
#include "testnetwork.h"
#include "testsite.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

namespace {
// Address the test's own datagrams carry as their source; exchange() drops whatever arrives from
// it.
const QHostAddress hostAddress(QStringLiteral("192.168.0.10"));
const QString sDeviceIp = QStringLiteral("192.168.0.50");

// Checksum of a configuration datagram: bytes after the first ':' to length - 4, low 16 bits,
// high byte at length - 3.
void setChecksum(QByteArray* pba)
{
    // In a 128 byte datagram the sum covers the bytes up to index 124 and goes into 125 and 126;
    // the last byte takes no part. A sum of 0x1234 is stored as 0x12, 0x34, and the casts cut off
    // anything higher.
    int iSum = 0;
    for (int i = pba->indexOf(':') + 1; i <= pba->size() - 4; ++i)
        iSum += static_cast<quint8>(pba->at(i));
    (*pba)[pba->size() - 3] = static_cast<char>(iSum >> 8);
    (*pba)[pba->size() - 2] = static_cast<char>(iSum);
}

// Both arguments are pasted between the braces of a JSON object, so they hold bare members
// separated by commas, and an empty one leaves an empty object. Only the first device gets a
// behaviour; the second is the one for which loss() expects no losses.
QByteArray site(const QByteArray& baLoss, const QByteArray& baBehaviour = QByteArray())
{
    return R"({"loss": {)" + baLoss + R"(}, "devices": [
        {"type": "Calder", "ip": "192.168.0.50", "hw": "3", "sw": "010203ST", "description": "Regie",
         "behaviour": {)" +
           baBehaviour + R"(}},
        {"type": "Calder", "ip": "192.168.0.51", "hw": "3", "sw": "010203ST", "description": "Nebenan"}]})";
}

int count(const QList<TestSite::Event>& lst, const QString& sKind, const QString& sDevice = sDeviceIp)
{
    return static_cast<int>(std::count_if(lst.cbegin(), lst.cend(), [&](const TestSite::Event& event) {
        return event.sKind == sKind && event.sDevice == sDevice;
    }));
}
} // namespace

// Each test starts simulators of its own with the faults it needs, one per data row or run, while
// init() and cleanup() renew the socket, so replies still queued from one row are not read by the
// next.
class TstSimFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loss_data();
    void loss();
    void sameSeedLosesTheSame();
    void writeModes_data();
    void writeModes();

private:
    // Sends ba and collects what comes back within iWaitMs (less once iExpected have come).
    QList<QNetworkDatagram> exchange(const QByteArray& ba, const QString& sTo, int iWaitMs, int iExpected = -1);
    // iRequests identification requests at once; the number of answers.
    int burst(TestSite* pSim, int iRequests);

    QUdpSocket* m_pSocket = nullptr;
};

void TstSimFaults::initTestCase()
{
    TestNetwork::requirePrivateSite();
}

void TstSimFaults::init()
{
    m_pSocket = new QUdpSocket(this);
    QVERIFY(m_pSocket->bind(QHostAddress::AnyIPv4, 9000, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
}

void TstSimFaults::cleanup()
{
    delete m_pSocket;
    m_pSocket = nullptr;
}

QList<QNetworkDatagram> TstSimFaults::exchange(const QByteArray& ba, const QString& sTo, int iWaitMs, int iExpected)
{
    m_pSocket->writeDatagram(ba, QHostAddress(sTo), 9000);
    QList<QNetworkDatagram> lst;
    QElapsedTimer timer;
    timer.start();
    // An iExpected of -1 never equals a size, so the call waits the full time. With 1 it returns
    // after the first reply; two replies read in the same pass miss that stop, and both come back
    // at the timeout.
    while (timer.elapsed() < iWaitMs && lst.size() != iExpected) {
        m_pSocket->waitForReadyRead(10);
        while (m_pSocket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_pSocket->receiveDatagram();
            if (datagram.senderAddress() != hostAddress)
                lst << datagram;
        }
    }
    return lst;
}

int TstSimFaults::burst(TestSite* pSim, int iRequests)
{
    // Numbered behind a NUL, which the devices read as the end of the request: each loss in the
    // record names the request it hit.
    for (int i = 0; i < iRequests; ++i)
        m_pSocket->writeDatagram(QByteArray("(ID:?)") + '\0' + QByteArray::number(i), QHostAddress(sDeviceIp), 9000);
    int iAnswers = 0;
    // Counts the requests for the tested device in the simulator's record, which includes those it
    // then drops as lost.
    const auto received = [pSim]() {
        int iReceived = 0;
        for (const TestSite::Record& record : pSim->records())
            iReceived += record.sDevice == sDeviceIp ? 1 : 0;
        return iReceived;
    };
    QElapsedTimer timer;
    timer.start();
    qint64 iAllThereMs = -1;
    // Once every request is in the record, 300 ms remain for the last answers: if that happens at
    // 120 ms, the loop ends at about 420 ms. Should some requests not show up, ten seconds end it.
    while (timer.elapsed() < 10000 && (iAllThereMs < 0 || timer.elapsed() < iAllThereMs + 300)) {
        m_pSocket->waitForReadyRead(20);
        while (m_pSocket->hasPendingDatagrams())
            iAnswers += m_pSocket->receiveDatagram().senderAddress() == QHostAddress(sDeviceIp) ? 1 : 0;
        if (iAllThereMs < 0 && received() == iRequests)
            iAllThereMs = timer.elapsed();
    }
    return iAnswers;
}

void TstSimFaults::loss_data()
{
    QTest::addColumn<QByteArray>("siteLoss");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("toPercent");
    QTest::addColumn<int>("fromPercent");

    QTest::newRow("none") << QByteArray() << QStringList() << 0 << 0;
    QTest::newRow("to the devices, site file") << QByteArray(R"("toDevices": 30)") << QStringList() << 30 << 0;
    QTest::newRow("from the devices, site file") << QByteArray(R"("fromDevices": 30)") << QStringList() << 0 << 30;
    QTest::newRow("both, command line over the site file")
        << QByteArray(R"("toDevices": 5, "fromDevices": 5)")
        << QStringList{"--loss-to", "15", "--loss-from", "15", "--seed", "3"} << 15 << 15;
}

void TstSimFaults::loss()
{
    QFETCH(QByteArray, siteLoss);
    QFETCH(QStringList, arguments);
    QFETCH(int, toPercent);
    QFETCH(int, fromPercent);

    TestSite sim;
    sim.setArguments(arguments);
    QVERIFY2(sim.start(site(siteLoss)), qPrintable(sim.errorString()));
    const int iRequests = 200;
    const int iAnswered = burst(&sim, iRequests);

    // Every request reached the simulator and is in the record; the losses are events beside it.
    const QList<TestSite::Event> lstEvents = sim.events();
    int iReceived = 0;
    for (const TestSite::Record& record : sim.records())
        iReceived += record.sDevice == sDeviceIp ? 1 : 0;
    QCOMPARE(iReceived, iRequests);
    const int iLostTo = count(lstEvents, QStringLiteral("lost-to"));
    const int iLostFrom = count(lstEvents, QStringLiteral("lost-from"));
    // Each request is lost on the way in, loses its answer on the way out, or is answered once: 58
    // losses in and none out must leave 142 answers of 200.
    QCOMPARE(iAnswered, iRequests - iLostTo - iLostFrom);
    // Binomial spread of 200 draws is 3 points at most; the seed draws the same every run.
    const auto near = [](int iCount, int iOf, int iPercent) {
        const double dPercent = 100.0 * iCount / qMax(1, iOf);
        // Zero percent demands no loss at all; 30 accepts anything above 20 and below 40.
        return iPercent == 0 ? iCount == 0 : qAbs(dPercent - iPercent) < 10;
    };
    QVERIFY2(near(iLostTo, iRequests, toPercent), qPrintable(QString::number(iLostTo)));
    // Only requests that got in can lose an answer, so the second share is taken of those: 30 lost
    // of 200 leave 170.
    QVERIFY2(near(iLostFrom, iRequests - iLostTo, fromPercent), qPrintable(QString::number(iLostFrom)));
    // The other device was never asked: nothing of its own was drawn.
    QCOMPARE(count(lstEvents, QStringLiteral("lost-to"), QStringLiteral("192.168.0.51")), 0);
}

void TstSimFaults::sameSeedLosesTheSame()
{
    // The requests lost on the way in, by number, and how many answers were lost on the way out.
    const auto run = [this](const QByteArray& baLoss) {
        TestSite sim;
        QList<QByteArray> lstLost;
        // A simulator that did not start yields an empty list, which the size check on the first
        // run rejects.
        if (!sim.start(site(baLoss)))
            return lstLost;
        burst(&sim, 100);
        for (const TestSite::Event& event : sim.events()) {
            // The request is six characters and a NUL, so mid(7) leaves just the number that
            // burst() put behind them.
            if (event.sKind == QLatin1String("lost-to"))
                lstLost << event.baData.mid(7);
        }
        // The last entry is the count of lost answers, so comparing two lists covers both
        // directions.
        lstLost << QByteArray::number(count(sim.events(), QStringLiteral("lost-from")));
        return lstLost;
    };
    const QList<QByteArray> lstFirst = run(R"("toDevices": 20, "fromDevices": 20, "seed": 7)");
    // At 20 percent of 100 requests about twenty entries are due; a nearly empty list would make
    // the next comparison mean little.
    QVERIFY2(lstFirst.size() > 5, qPrintable(QString::number(lstFirst.size())));
    QCOMPARE(run(R"("toDevices": 20, "fromDevices": 20, "seed": 7)"), lstFirst);
    QVERIFY(run(R"("toDevices": 20, "fromDevices": 20, "seed": 8)") != lstFirst);
}

void TstSimFaults::writeModes_data()
{
    QTest::addColumn<QByteArray>("behaviour");
    QTest::addColumn<bool>("acknowledged");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("minAckMs");

    QTest::newRow("acknowledged and stored") << QByteArray() << true << true << 0;
    QTest::newRow("stored without acknowledging") << QByteArray(R"("write": "storeWithoutAck")") << false << true << 0;
    QTest::newRow("acknowledged without storing") << QByteArray(R"("write": "ackWithoutStore")") << true << false << 0;
    // The limit lies 20 ms below the configured delay, as slack in the timing.
    QTest::newRow("acknowledged late") << QByteArray(R"("ackDelayMs": 400)") << true << true << 380;
}

void TstSimFaults::writeModes()
{
    QFETCH(QByteArray, behaviour);
    QFETCH(bool, acknowledged);
    QFETCH(bool, stored);
    QFETCH(int, minAckMs);

    TestSite sim;
    QVERIFY2(sim.start(site(QByteArray(), behaviour)), qPrintable(sim.errorString()));
    const QList<QNetworkDatagram> lstBefore = exchange("(CF:?)", sDeviceIp, 1000, 1);
    QCOMPARE(lstBefore.size(), 1);
    const QByteArray baBefore = lstBefore.first().data();
    QByteArray ba = baBefore;
    ba[66] = static_cast<char>(0xA1); // local port 4001
    // Without a matching checksum the device would refuse the write instead of following its write
    // mode.
    setChecksum(&ba);

    QElapsedTimer timer;
    timer.start();
    // An answer ends this early and gives its delay; where none is due, the full second passes to
    // show the silence.
    const QList<QNetworkDatagram> lstAck = exchange(ba, sDeviceIp, 1000, 1);
    const qint64 iAckMs = timer.elapsed();
    QCOMPARE(lstAck.size(), acknowledged ? 1 : 0);
    if (acknowledged) {
        QCOMPARE(lstAck.first().data(), QByteArray("(ok)"));
        QVERIFY2(iAckMs >= minAckMs, qPrintable(QString::number(iAckMs)));
    }

    const QList<TestSite::Event> lstEvents = sim.events();
    QCOMPARE(count(lstEvents, QStringLiteral("stored")), stored ? 1 : 0);
    if (stored)
        QCOMPARE(lstEvents.last().baData.toHex(), ba.toHex());
    const QList<QNetworkDatagram> lstAfter = exchange("(CF:?)", sDeviceIp, 1000, 1);
    QCOMPARE(lstAfter.size(), 1);
    // Read back from the device, since its acknowledgement says nothing about storing: the old
    // bytes must return in the row that acknowledges without storing.
    QCOMPARE(lstAfter.first().data().toHex(), (stored ? ba : baBefore).toHex());
}

QTEST_GUILESS_MAIN(TstSimFaults)
#include "tst_simfaults.moc"

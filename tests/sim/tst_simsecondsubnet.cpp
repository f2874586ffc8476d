/*
 * Starts one simulated site with a device on each of two subnets, sends an identification request
 * to each subnet's broadcast address and collects the senders of the answers. The site starts once
 * in initTestCase() and serves both data rows. Each row opens its own socket, bound to the local
 * address on the wire it tests.
 */
#include "testnetwork.h"
#include "testsite.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

// A host with two interfaces: each device answers the broadcasts of its own wire only.
class TstSimSecondSubnet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void broadcastsStayOnTheirWire_data();
    void broadcastsStayOnTheirWire();

private:
    TestSite m_site;
};

void TstSimSecondSubnet::initTestCase()
{
    TestNetwork::requirePrivateSite();
    QVERIFY2(m_site.start(R"({ "devices": [
        { "type": "WXF", "ip": "192.168.0.50", "hw": "2", "sw": "1.05", "description": "Eins" },
        { "type": "ZIZ", "ip": "10.0.1.50", "interface": "lan1", "hw": "1", "sw": "2.00", "description": "Zwei" }
    ] })"),
             qPrintable(m_site.errorString()));
}

void TstSimSecondSubnet::broadcastsStayOnTheirWire_data()
{
    QTest::addColumn<QString>("localAddress");
    QTest::addColumn<QString>("broadcast");
    QTest::addColumn<QString>("sender");

    QTest::newRow("lan0") << "192.168.0.10"
                          << "192.168.0.255"
                          << "192.168.0.50";
    QTest::newRow("lan1") << "10.0.1.10"
                          << "10.0.1.255"
                          << "10.0.1.50";
}

void TstSimSecondSubnet::broadcastsStayOnTheirWire()
{
    QFETCH(QString, localAddress);
    QFETCH(QString, broadcast);
    QFETCH(QString, sender);

    QUdpSocket socket;
    // Port 0 takes any free port, so an answer is only seen if it returns to the port that asked.
    QVERIFY(socket.bind(QHostAddress(localAddress), 0));
    socket.writeDatagram("(ID:?)", QHostAddress(broadcast), 9000);
    QStringList lstSenders;
    QElapsedTimer timer;
    timer.start();
    // Runs the full time: stopping at the first answer would hide a second one from the other
    // wire.
    while (timer.elapsed() < 400) {
        socket.waitForReadyRead(20);
        while (socket.hasPendingDatagrams())
            lstSenders << socket.receiveDatagram().senderAddress().toString();
    }
    QCOMPARE(lstSenders, QStringList{sender});
}

QTEST_GUILESS_MAIN(TstSimSecondSubnet)
#include "tst_simsecondsubnet.moc"

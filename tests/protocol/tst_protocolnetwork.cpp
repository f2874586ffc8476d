/*
 * Runs protocol handlers against real UDP sockets on one machine and checks the bytes that leave
 * and the answers that return. init() gives each test row a new device socket on port 9000, an
 * application socket and a factory. A test takes a handler from the factory, usually feeds or
 * edits its configuration, lets it send through the application socket and reads the result at the
 * device socket; the acknowledgement test goes the other way. Port 9000 must be free, since a
 * failed bind fails the row before its test body starts.
 */
#include "configdatagram.h"
#include "protohandlerbase.h"
#include "protohandlerfabr.h"
#include "testnetwork.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

using namespace TestDatagram;

// What the handlers put on the wire, and acknowledgements coming back over it.
class TstProtocolNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void configRequest_data();
    void configRequest();
    void submitSendsEditedDatagram();
    void nothingSentWithoutChange();
    void nothingSentWithoutConfig();
    void sendConfigUnchanged();
    void gatewayRequestByHardwareAddress();
    void acknowledgements();

private:
    ProtoHandlerBase* handler(const QString& sTypeId, const QString& sHwAddr = QString())
    {
        // Callers use the returned pointer without deleting it. An empty sHwAddr stands for a
        // device whose hardware address is not known.
        return m_pFactory->createHandler("127.0.0.1", sTypeId, "7", "1.0", "Test", sTypeId, sHwAddr);
    }
    // The next datagram the device side receives, or a null one after iMs.
    QNetworkDatagram nextAtDevice(int iMs = 2000)
    {
        // A datagram already queued is taken at once, and only an empty queue waits. Tests that
        // expect silence pass 300, because a passing run sits out the whole wait.
        if (!m_pDevice->hasPendingDatagrams() && !m_pDevice->waitForReadyRead(iMs))
            return QNetworkDatagram();
        return m_pDevice->receiveDatagram();
    }

    QScopedPointer<QUdpSocket> m_pApp;
    QScopedPointer<QUdpSocket> m_pDevice;
    QScopedPointer<ProtoHandlerFabr> m_pFactory;
};

void TstProtocolNetwork::initTestCase()
{
    TestNetwork::requirePrivateSite();
}

void TstProtocolNetwork::init()
{
    m_pDevice.reset(new QUdpSocket);
    // The wildcard address also takes the broadcasts the host sends itself.
    QVERIFY(m_pDevice->bind(QHostAddress::AnyIPv4, 9000));
    m_pApp.reset(new QUdpSocket);
    // Port 0 lets the system pick a free port, which the tests read back with localPort().
    QVERIFY(m_pApp->bind(QHostAddress(QHostAddress::LocalHost), 0));
    m_pFactory.reset(new ProtoHandlerFabr);
}

void TstProtocolNetwork::cleanup()
{
    m_pFactory.reset();
    m_pApp.reset();
    m_pDevice.reset();
}

void TstProtocolNetwork::configRequest_data()
{
    QTest::addColumn<QString>("typeId");
    for (const char* pId : {"Quay", "MRL", "WXF", "Calder", "ZIZ", "BRV", "DNM"})
        QTest::newRow(pId) << QString::fromLatin1(pId);
}

void TstProtocolNetwork::configRequest()
{
    QFETCH(QString, typeId);
    // The hardware address is known, but no "(CB)" datagram has come in, so the request must carry
    // no "(CD:...)" prefix.
    handler(typeId, "001A2B3C4D5E")->requestConfig(m_pApp.data(), "127.0.0.1");
    const QNetworkDatagram datagram = nextAtDevice();
    QCOMPARE(datagram.data(), QByteArray("(CF:?)"));
    // Shows that the request left through the socket passed in, where a reply to its sender will
    // arrive.
    QCOMPARE(datagram.senderPort(), int(m_pApp->localPort()));
}

void TstProtocolNetwork::submitSendsEditedDatagram()
{
    ProtoHandlerBase* pHandler = handler("ZIZ");
    const QByteArray data = config("ZIZ", 100, commonBlock());
    pHandler->processDatagram(data, QHostAddress::LocalHost, 9000);
    pHandler->m_mapValues["26_ALARM_INDICATION"] = "GONG";
    // With false the call only tells whether there is something to send: it returns true, yet the
    // device must hear nothing.
    QVERIFY(pHandler->submitConfig(m_pApp.data(), "127.0.0.1", false));
    QVERIFY(!nextAtDevice(300).isValid());

    QVERIFY(pHandler->submitConfig(m_pApp.data(), "127.0.0.1", true));
    const QNetworkDatagram datagram = nextAtDevice();
    QCOMPARE(datagram.data(), pHandler->m_baConfig);
    // "GONG" is stored as 2 at offset 71. Being the first difference, it also shows that no
    // earlier byte was touched.
    QCOMPARE(datagram.data().at(71), '\x02');
    QCOMPARE(differences(data, datagram.data()).first(), 71);
}

void TstProtocolNetwork::nothingSentWithoutChange()
{
    ProtoHandlerBase* pHandler = handler("WXF");
    pHandler->processDatagram(config("WXF", 104, commonBlock()), QHostAddress::LocalHost, 9000);
    QVERIFY(!pHandler->submitConfig(m_pApp.data(), "127.0.0.1", true));
    QVERIFY(!nextAtDevice(300).isValid());
}

void TstProtocolNetwork::nothingSentWithoutConfig()
{
    ProtoHandlerBase* pHandler = handler("MRL");
    // An edited value alone is not enough: with m_baConfig empty there are no bytes to patch or
    // send, so both calls must return false.
    pHandler->m_mapValues["01_LOCAL_IP"] = "127.0.0.2";
    QVERIFY(!pHandler->submitConfig(m_pApp.data(), "127.0.0.1", true));
    QVERIFY(!pHandler->sendConfig(m_pApp.data(), "127.0.0.1"));
    QVERIFY(!nextAtDevice(300).isValid());
}

void TstProtocolNetwork::sendConfigUnchanged()
{
    ProtoHandlerBase* pHandler = handler("Calder");
    // A wrong checksum, as a backup may hold it, goes out as it is.
    QByteArray data = config("Calder", 90, commonBlock());
    data[88] = char(data.at(88) ^ 0x55);
    // Set directly, because processDatagram() does not take over bytes whose checksum is wrong.
    pHandler->m_baConfig = data;
    QVERIFY(pHandler->sendConfig(m_pApp.data(), "127.0.0.1"));
    QCOMPARE(nextAtDevice().data(), data);
}

void TstProtocolNetwork::gatewayRequestByHardwareAddress()
{
    ProtoHandlerBase* pHandler = handler("Quay", "001A2B3C4D5E");
    const QByteArray data = config("Quay", 104, commonBlock());
    // The "(CB)" prefix sets m_bViaBroadcast, and the next request then names its target by
    // hardware address. A datagram without the prefix clears the flag again, so the flag follows
    // the latest configuration.
    pHandler->processDatagram(QByteArray("(CB)") + data, QHostAddress::LocalHost, 9000);
    QVERIFY(pHandler->m_bViaBroadcast);
    pHandler->requestConfig(m_pApp.data(), "127.0.0.1");
    QCOMPARE(nextAtDevice().data(), QByteArray("(CD:001A2B3C4D5E)(CF:?)"));

    pHandler->processDatagram(data, QHostAddress::LocalHost, 9000);
    QVERIFY(!pHandler->m_bViaBroadcast);
    pHandler->requestConfig(m_pApp.data(), "127.0.0.1");
    QCOMPARE(nextAtDevice().data(), QByteArray("(CF:?)"));

    // Without a known hardware address the broadcast flag alone changes nothing.
    ProtoHandlerBase* pAnonymous = handler("Quay");
    pAnonymous->processDatagram(QByteArray("(CB)") + data, QHostAddress::LocalHost, 9000);
    pAnonymous->requestConfig(m_pApp.data(), "127.0.0.1");
    QCOMPARE(nextAtDevice().data(), QByteArray("(CF:?)"));
}

void TstProtocolNetwork::acknowledgements()
{
    ProtoHandlerBase* pHandler = handler("Quay");
    QSignalSpy spyState(pHandler, &ProtoHandlerBase::writeConfigState);
    QSignalSpy spyConfig(pHandler, &ProtoHandlerBase::newConfig);
    const QHostAddress app(QHostAddress::LocalHost);
    for (const QByteArray& baReply :
         {QByteArray("(ok)"), QByteArray("(CU)(err)\r\n"), config("Quay", 104, commonBlock())})
        QCOMPARE(m_pDevice->writeDatagram(baReply, app, m_pApp->localPort()), qint64(baReply.size()));
    // Each reply is a datagram of its own. The "(CU)" prefix and the trailing line break must not
    // hide the "(err)", and the configuration must raise newConfig without counting as an
    // acknowledgement.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(m_pApp->hasPendingDatagrams() || m_pApp->waitForReadyRead(2000));
        const QNetworkDatagram datagram = m_pApp->receiveDatagram();
        pHandler->processDatagram(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
    QCOMPARE(spyState.count(), 2);
    QCOMPARE(spyState.at(0).at(0).toBool(), true);
    QCOMPARE(spyState.at(1).at(0).toBool(), false);
    QCOMPARE(spyConfig.count(), 1);
    QCOMPARE(spyConfig.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(spyConfig.at(0).at(1).toBool(), true);
}

// The tests need an event dispatcher for the sockets but no display. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstProtocolNetwork)
#include "tst_protocolnetwork.moc"

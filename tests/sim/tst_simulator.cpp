/*
 * Runs one simulated site for the whole class and checks over UDP how its devices identify
 * themselves, hand out and accept configurations, refuse writes, change address and play keyboard
 * scripts. initTestCase() starts the site from the JSON text; init() and cleanup() renew the
 * socket on port 9000 around each test function and data row. exchange() sends a request and
 * gathers the replies, and readConfig() builds on it. The site keeps what tests write, so order
 * matters: identification() and configuration() expect the starting state and run before
 * writeAcknowledgedAndStored() and addressMove() change it.
 */
#include "testnetwork.h"
#include "testsite.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QUdpSocket>

namespace {

// The application's side of the wire as the devices see it. Written here from the device
// formats, so the test checks the simulator byte by byte.
const char* const pSite = R"({
    "defaults": { "mask": "255.255.255.0", "gateway": "192.168.0.1", "localPort": 4000, "remotePort": 7000 },
    "devices": [
        { "type": "Calder", "ip": "192.168.0.49", "hw": "3", "sw": "010203ST", "description": "Erste" },
        { "type": "WXF", "ip": "192.168.0.50", "hw": "2", "sw": "1.05", "description": "Halle 3",
          "mac": "00:1A:2B:3C:4D:50", "modules": ["INPUT_32x", "OUTPUT_8x", "NONE", "NONE"],
          "redundancyIp": "192.168.0.5" },
        { "type": "Quay", "ip": "192.168.0.51", "hw": "6", "sw": "1.40", "description": "Gateway Süd",
          "hwAddress": "001A2B3C4D51", "protocol": "ASHGROVE", "baud": 9600, "uart": "8N1" },
        { "type": "Quay", "ip": "192.168.0.52", "hw": "7", "sw": "2.10", "description": "Gateway Nord",
          "hwAddress": "001A2B3C4D52", "protocol": "ORBEC", "baud": 307200, "uart": "8E1",
          "redundancyIp": "10.0.0.1" },
        { "type": "Calder", "ip": "192.168.0.53", "hw": "3", "sw": "010203ST", "description": "Regie",
          "behaviour": { "firmwareAfterWrite": "0207" } },
        { "type": "ZIZ", "ip": "192.168.0.54", "hw": "1", "sw": "2.00", "description": "Pult",
          "deviceAddress": 3, "alarm": "GONG", "joystick": "DIGITAL",
          "script": { "host": "192.168.0.10", "port": 7100,
                      "steps": [ { "button": 62 }, { "waitMs": 20, "joystick": [3, -2] }, { "bytes": "8300" } ] } },
        { "type": "MRL", "ip": "192.168.0.55", "hw": "2", "sw": "1.12", "description": "PoE",
          "protocol": "SERIAL_MASTER", "uart": "7E1", "baud": 9600,
          "script": { "host": "192.168.0.10", "port": 7101, "repeatMs": 150,
                      "steps": [ { "button": 59 }, { "waitMs": 30, "joystick": [1, 1] } ] } },
        { "type": "WXF", "ip": "192.168.0.56", "hw": "2", "sw": "1.05", "description": "Gesperrt", "readOnly": true },
        { "type": "DNM", "ip": "192.168.0.57", "hw": "2", "sw": "020100KV", "description": "Busy",
          "behaviour": { "write": "refuse", "refusal": "(err)BUSY" } },
        { "type": "BRV", "ip": "192.168.0.58", "hw": "1", "sw": "020100MD", "description": "Falsch",
          "behaviour": { "config": "wrongChecksum" } },
        { "type": "BRV", "ip": "192.168.0.59", "hw": "1", "sw": "020100MD", "description": "Stumm",
          "behaviour": { "config": "silent", "write": "silent" } },
        { "type": "Calder", "ip": "192.168.0.60", "hw": "3", "sw": "010203ST", "description": "Langsam",
          "behaviour": { "configDelayMs": 400 } },
        { "type": "Calder", "ip": "192.168.0.63", "hw": "3", "sw": "010203ST", "description": "Wanderer" },
        { "type": "Calder", "ip": "10.9.8.7", "hw": "3", "sw": "010203ST", "description": "Fremd" },
        { "type": "Calder", "ip": "10.9.8.8", "hw": "3", "sw": "010203ST", "description": "Streng",
          "behaviour": { "subnetBroadcastsOnly": true } }
    ]
})";

// The test's own address. The keyboard scripts in the JSON send their events here too.
const QHostAddress hostAddress(QStringLiteral("192.168.0.10"));

// Plain char may be signed: without the cast a byte such as 0xA1 would count as negative in sums,
// shifts and comparisons.
quint8 at(const QByteArray& ba, int i)
{
    return static_cast<quint8>(ba.at(i));
}

// Gives an empty text when the array is too short, so a missing reply fails the caller's
// comparison instead of being read past its end.
QString ipAt(const QByteArray& ba, int i)
{
    if (ba.size() < i + 4)
        return QString();
    return QStringLiteral("%1.%2.%3.%4").arg(at(ba, i)).arg(at(ba, i + 1)).arg(at(ba, i + 2)).arg(at(ba, i + 3));
}

// Checksum of a configuration datagram: bytes after the first ':' to length - 4, low 16 bits,
// high byte at length - 3.
void setChecksum(QByteArray* pba)
{
    // The sum starts behind the first ':' and ends before the two checksum bytes, so their old
    // contents do not affect it and calling this again changes nothing.
    int iSum = 0;
    for (int i = pba->indexOf(':') + 1; i <= pba->size() - 4; ++i)
        iSum += at(*pba, i);
    (*pba)[pba->size() - 3] = static_cast<char>(iSum >> 8);
    (*pba)[pba->size() - 2] = static_cast<char>(iSum);
}

bool checksumOk(const QByteArray& ba)
{
    QByteArray baCopy = ba;
    // setChecksum() alters only the two checksum bytes, so the copy equals the original exactly
    // when these were right already.
    setChecksum(&baCopy);
    return baCopy == ba;
}

// True only if ping ends within five seconds, normally and with exit code 0; an address that does
// not reply gives false after about a second. A ping that cannot be started gives false too, which
// is why addressMove() also checks addresses that must reply.
bool ping(const QString& sIp)
{
    QProcess process;
    process.start(QStringLiteral("ping"),
                  {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"), sIp});
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TstSimulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void identification_data();
    void identification();
    void configuration_data();
    void configuration();
    void configurationBehaviours();
    void writeAcknowledgedAndStored();
    void refusal_data();
    void refusal();
    void addressMove_data();
    void addressMove();
    void requestByHardwareAddress_data();
    void requestByHardwareAddress();
    void recordFile();
    void keyboardScriptAndEcho();
    void keyboardScriptRepeats();

private:
    QList<QNetworkDatagram> exchange(const QByteArray& ba, const QString& sTo, int iWaitMs = 400);
    QByteArray readConfig(const QString& sIp);

    // Shared by all tests and started once. Moved addresses, written configurations and changed
    // behaviours stay in force until the class is done.
    TestSite m_site;
    QUdpSocket* m_pSocket = nullptr;
};

void TstSimulator::initTestCase()
{
    TestNetwork::requirePrivateSite();
    QVERIFY2(m_site.start(pSite), qPrintable(m_site.errorString()));
}

void TstSimulator::init()
{
    // Bound like the application: port 9000, so broadcast answers reach it.
    m_pSocket = new QUdpSocket(this);
    QVERIFY(m_pSocket->bind(QHostAddress::AnyIPv4, 9000, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
}

void TstSimulator::cleanup()
{
    delete m_pSocket;
    m_pSocket = nullptr;
}

QList<QNetworkDatagram> TstSimulator::exchange(const QByteArray& ba, const QString& sTo, int iWaitMs)
{
    m_pSocket->writeDatagram(ba, QHostAddress(sTo), 9000);
    QList<QNetworkDatagram> lst;
    QElapsedTimer timer;
    timer.start();
    // There is no early exit: the whole time is used, so a second reply is still counted and an
    // empty list means silence for that long.
    while (timer.elapsed() < iWaitMs) {
        m_pSocket->waitForReadyRead(20);
        while (m_pSocket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_pSocket->receiveDatagram();
            // Our own broadcasts come back to us.
            if (datagram.senderAddress() != hostAddress)
                lst << datagram;
        }
    }
    return lst;
}

QByteArray TstSimulator::readConfig(const QString& sIp)
{
    const QList<QNetworkDatagram> lst = exchange("(CF:?)", sIp, 300);
    // No reply and more than one both give an empty array, so callers check the size or the
    // content. The device with a configDelayMs of 400 answers after the 300 ms allowed here, and
    // configurationBehaviours() reads it directly.
    return lst.size() == 1 ? lst.first().data() : QByteArray();
}

void TstSimulator::identification_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("senders");
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QByteArray>("exactReply");

    QStringList lstAll;
    for (int i = 49; i <= 60; ++i)
        lstAll << QStringLiteral("192.168.0.%1").arg(i);
    lstAll << QStringLiteral("192.168.0.63");
    lstAll << QStringLiteral("10.9.8.7");
    const QStringList lstNotStrict = lstAll;
    lstAll << QStringLiteral("10.9.8.8");

    QTest::newRow("limited broadcast reaches every device")
        << QByteArray("(ID:?)") << "255.255.255.255" << lstAll << QByteArray() << QByteArray();
    QTest::newRow("subnet broadcast, answered by broadcast with (CB), also from a foreign subnet")
        << QByteArray("(CB)(ID:?)") << "192.168.0.255" << lstNotStrict << QByteArray("(CB)") << QByteArray();
    QTest::newRow("unicast") << QByteArray("(ID:?)") << "192.168.0.50" << QStringList{"192.168.0.50"} << QByteArray()
                             << QByteArray("(ID:WXF;2;1.05;Halle 3)");
    QTest::newRow("unicast with (CU), hardware address, umlaut in UTF-8")
        << QByteArray("(CU)(ID:?)") << "192.168.0.51" << QStringList{"192.168.0.51"} << QByteArray("(CU)")
        << QStringLiteral("(CU)(ID:Quay;6;1.40;Gateway Süd;001A2B3C4D51)").toUtf8();
    QTest::newRow("foreign subnet by unicast") << QByteArray("(ID:?)") << "10.9.8.7" << QStringList{"10.9.8.7"}
                                               << QByteArray() << QByteArray("(ID:Calder;3;010203ST;Fremd)");
    QTest::newRow("address without device")
        << QByteArray("(ID:?)") << "192.168.0.99" << QStringList() << QByteArray() << QByteArray();
    // The device exists, unlike in the row above, but must stay silent on a request it does not
    // know.
    QTest::newRow("unknown request") << QByteArray("(ID:!)") << "192.168.0.50" << QStringList() << QByteArray()
                                     << QByteArray();
}

void TstSimulator::identification()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, to);
    QFETCH(QStringList, senders);
    QFETCH(QByteArray, marker);
    QFETCH(QByteArray, exactReply);

    const QList<QNetworkDatagram> lst = exchange(request, to);
    QStringList lstSenders;
    for (const QNetworkDatagram& datagram : lst) {
        lstSenders << datagram.senderAddress().toString();
        QCOMPARE(datagram.senderPort(), 9000);
        QVERIFY2(datagram.data().startsWith(marker + "(ID:"), datagram.data().constData());
        QVERIFY(datagram.data().endsWith(')'));
        // Five or six fields; the fifth is the hardware address of a gateway only.
        const QList<QByteArray> lstFields = datagram.data().mid(marker.size() + 4).chopped(1).split(';');
        // With marker, "(ID:" and the closing bracket cut off, "WXF;2;1.05;Halle 3" splits into 4
        // parts, and a gateway's reply with its hardware address into 5.
        QVERIFY(lstFields.size() == 4 || lstFields.size() == 5);
        // A request marked (CB) is answered by broadcast, so the reply must carry that destination
        // and not the address of the test.
        if (marker == "(CB)")
            QCOMPARE(datagram.destinationAddress(), QHostAddress(QHostAddress::Broadcast));
        if (!exactReply.isEmpty())
            QCOMPARE(datagram.data(), exactReply);
    }
    // Replies arrive in no fixed order, so both lists are sorted. Duplicates stay in, and a device
    // that answers twice fails the comparison.
    lstSenders.sort();
    senders.sort();
    QCOMPARE(lstSenders, senders);
}

void TstSimulator::configuration_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QByteArray>("typeId");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("readOnly");
    // Pairs of an offset and the bytes expected there, for the part of the datagram that differs
    // between device types.
    QTest::addColumn<QList<QPair<int, QByteArray>>>("familyBytes");

    using Bytes = QList<QPair<int, QByteArray>>;
    // c0a80005 is 192.168.0.5. In 0x21 the low nibble 1 is INPUT_32x in the first slot and the
    // high nibble 2 is OUTPUT_8x in the second.
    QTest::newRow("I/O box: redundancy server, modules by nibble")
        << "192.168.0.50" << QByteArray("WXF") << "Halle 3" << false
        << Bytes{{76, QByteArray::fromHex("c0a80005")}, {98, QByteArray::fromHex("2100")}};
    // 0x31 packs two settings: 3 in the high nibble for 9600 baud and 1 in the low nibble for 8N1.
    // The protocol follows as 0x02.
    QTest::newRow("gateway hw 6: baud 9600 high nibble, 8N1 low nibble, ASHGROVE")
        << "192.168.0.51" << QByteArray("Quay") << QStringLiteral("Gateway Süd") << false
        << Bytes{{76, QByteArray::fromHex("3102")}};
    // This hardware keeps the redundancy address at 76, where hw 6 has its serial settings, and
    // writes the UART format as text at 85.
    QTest::newRow("gateway hw 7: redundancy, 8E1 text, ORBEC, 307200")
        << "192.168.0.52" << QByteArray("Quay") << "Gateway Nord" << false
        << Bytes{{76, QByteArray::fromHex("0a000001")}, {85, "8E1"}, {96, QByteArray::fromHex("0180")}};
    // The eleven bytes from 70 to 80 must be zero, as this type has no settings of its own there.
    QTest::newRow("matrix: common block only")
        << "192.168.0.53" << QByteArray("Calder") << "Regie" << false << Bytes{{70, QByteArray(11, '\0')}};
    QTest::newRow("joystick keyboard: address 3, GONG, DIGITAL")
        << "192.168.0.54" << QByteArray("ZIZ") << "Pult" << false
        << Bytes{{70, QByteArray::fromHex("030201")}, {76, QByteArray::fromHex("00000000")}};
    // 9600 is 0x2580, stored as 80 25. It follows the protocol byte at 84 and the three characters
    // at 85.
    QTest::newRow("PoE keyboard: SERIAL_MASTER, 7E1, 9600 low byte first")
        << "192.168.0.55" << QByteArray("MRL") << "PoE" << false
        << Bytes{{84, QByteArray::fromHex("02") + "7E1" + QByteArray::fromHex("8025")}};
    // No bytes to compare here: the row is about the flag at offset 81, which is checked for each
    // device.
    QTest::newRow("read-only flag") << "192.168.0.56" << QByteArray("WXF") << "Gesperrt" << true << Bytes{};
}

void TstSimulator::configuration()
{
    QFETCH(QString, ip);
    QFETCH(QByteArray, typeId);
    QFETCH(QString, description);
    QFETCH(bool, readOnly);
    using Bytes = QList<QPair<int, QByteArray>>;
    // The alias is needed because the comma inside the QPair type would split the macro's
    // arguments.
    QFETCH(Bytes, familyBytes);

    const QByteArray ba = readConfig(ip);
    // Comes first because the checks below read fixed offsets up to 81 without testing the length.
    QCOMPARE(ba.size(), 128);
    QVERIFY(ba.startsWith("(CF:" + typeId + ';'));
    QVERIFY(checksumOk(ba));
    // Stored as the firmware keeps it: spaces as 0xA0.
    QCOMPARE(QString::fromLatin1(ba.mid(20, 24)).section(QChar(0), 0, 0),
             QString(description).replace(QLatin1Char(' '), QChar(0xA0)));
    QCOMPARE(ipAt(ba, 58), ip);
    QCOMPARE(ipAt(ba, 54), QStringLiteral("255.255.255.0"));
    QCOMPARE(ipAt(ba, 50), QStringLiteral("192.168.0.1"));
    // Ports are stored low byte first: 4000 is 0x0FA0, so 160 at 66 and 15 at 67 give 160 + 256 *
    // 15.
    QCOMPARE(at(ba, 66) + 256 * at(ba, 67), 4000);
    QCOMPARE(at(ba, 68) + 256 * at(ba, 69), 7000);
    QCOMPARE(at(ba, 81) != 0, readOnly);
    for (const auto& field : familyBytes)
        QCOMPARE(ba.mid(field.first, field.second.size()).toHex(), field.second.toHex());
}

void TstSimulator::configurationBehaviours()
{
    const QByteArray baWrong = readConfig(QStringLiteral("192.168.0.58"));
    QCOMPARE(baWrong.size(), 128);
    QVERIFY(!checksumOk(baWrong));

    QVERIFY(exchange("(CF:?)", QStringLiteral("192.168.0.59")).isEmpty());
    // Changes the behaviour while the site runs: the device that was silent a moment ago must now
    // send a valid configuration.
    QVERIFY(m_site.command(QStringLiteral("set 192.168.0.59 config ok")));
    QVERIFY(checksumOk(readConfig(QStringLiteral("192.168.0.59"))));

    QElapsedTimer timer;
    timer.start();
    // Sent by hand because exchange() always uses up its waiting time and could not tell when the
    // answer came. The limit of 380 leaves 20 ms of slack below the configured 400.
    m_pSocket->writeDatagram("(CF:?)", QHostAddress(QStringLiteral("192.168.0.60")), 9000);
    QVERIFY(m_pSocket->waitForReadyRead(2000));
    QVERIFY2(timer.elapsed() >= 380, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(checksumOk(m_pSocket->receiveDatagram().data()));
}

void TstSimulator::writeAcknowledgedAndStored()
{
    const QString sIp = QStringLiteral("192.168.0.53");
    QByteArray ba = readConfig(sIp);
    QCOMPARE(ba.size(), 128);
    ba[66] = 0xA1; // local port 4001
    // Five bytes replace the five of "Regie", so the length and all later offsets stay the same.
    // The literal is in two pieces because a hex escape takes every hex digit that follows:
    // "\xA01" would be read as one number.
    ba.replace(20, 5,
               "Ton\xA0"
               "1");
    setChecksum(&ba);

    const QList<QNetworkDatagram> lst = exchange(ba, sIp);
    QCOMPARE(lst.size(), 1);
    QCOMPARE(lst.first().data(), QByteArray("(ok)"));

    // Stored as written, apart from the firmware bytes this device changes on a write.
    QByteArray baExpected = ba;
    // The bytes sit at 11 and 12, right behind "(CF:Calder;". They are part of the sum, so the
    // expected checksum has to be renewed as well.
    baExpected.replace(11, 2, QByteArray::fromHex("0207"));
    setChecksum(&baExpected);
    QCOMPARE(readConfig(sIp).toHex(), baExpected.toHex());

    const QList<QNetworkDatagram> lstId = exchange("(ID:?)", sIp);
    QCOMPARE(lstId.size(), 1);
    // The new description shows up with an ordinary space instead of 0xA0, while the version text
    // stays as it was despite the changed firmware bytes.
    QCOMPARE(lstId.first().data(), QByteArray("(ID:Calder;3;010203ST;Ton 1)"));
}

void TstSimulator::refusal_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("breakChecksum");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("read-only device") << "192.168.0.56" << false << QByteArray("(err)READONLY");
    // This device takes writes otherwise, so the broken checksum is the only reason for it to
    // refuse.
    QTest::newRow("wrong checksum") << "192.168.0.50" << true << QByteArray("(err)CHECKSUM");
    QTest::newRow("told to refuse") << "192.168.0.57" << false << QByteArray("(err)BUSY");
}

void TstSimulator::refusal()
{
    QFETCH(QString, ip);
    QFETCH(bool, breakChecksum);
    QFETCH(QByteArray, answer);

    const QByteArray baBefore = readConfig(ip);
    QCOMPARE(baBefore.size(), 128);
    QByteArray ba = baBefore;
    // A real change to the local port, so that a device which refuses but stores anyway is caught
    // by the final comparison.
    ba[66] = 0x11;
    setChecksum(&ba);
    // Done after setChecksum(), which would repair it. Adding one to the low byte gives a
    // different value in any case, since 0xFF wraps to 0x00.
    if (breakChecksum)
        ba[ba.size() - 2] = static_cast<char>(ba.at(ba.size() - 2) + 1);

    const QList<QNetworkDatagram> lst = exchange(ba, ip);
    QCOMPARE(lst.size(), 1);
    QCOMPARE(lst.first().data(), answer);
    QCOMPARE(readConfig(ip).toHex(), baBefore.toHex());
}

void TstSimulator::addressMove_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // The first address of the subnet: without promote_secondaries its removal would take every
    // other device of the subnet with it.
    QTest::newRow("first address of the subnet, same subnet") << "192.168.0.49"
                                                              << "192.168.0.70";
    QTest::newRow("into another subnet") << "192.168.0.63"
                                         << "10.20.30.40";
}

void TstSimulator::addressMove()
{
    QFETCH(QString, from);
    QFETCH(QString, to);

    QByteArray ba = readConfig(from);
    QCOMPARE(ba.size(), 128);
    const QStringList lstTo = to.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        ba[58 + i] = static_cast<char>(lstTo.at(i).toInt());
    setChecksum(&ba);

    const QList<QNetworkDatagram> lst = exchange(ba, from);
    QCOMPARE(lst.size(), 1);
    QCOMPARE(lst.first().data(), QByteArray("(ok)"));
    // The acknowledgement still comes from the old address, so the device answers first and moves
    // afterwards.
    QCOMPARE(lst.first().senderAddress(), QHostAddress(from));
    // The (ok) does not show that the move is finished; probing the addresses before this line
    // appears could still meet the old state.
    QVERIFY2(m_site.waitForLine(QStringLiteral("moved %1 %2").arg(from, to)),
             qPrintable(m_site.outputLines().join(QLatin1Char('\n'))));

    QVERIFY(readConfig(from).isEmpty());
    QCOMPARE(ipAt(readConfig(to), 58), to);
    QVERIFY(ping(to));
    QVERIFY(!ping(from));
    QVERIFY(ping(QStringLiteral("192.168.0.50")));
    QCOMPARE(exchange("(ID:?)", QStringLiteral("192.168.0.50")).size(), 1);
}

void TstSimulator::requestByHardwareAddress_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("sender");

    QTest::newRow("gateway hw 6") << QByteArray("(CD:001A2B3C4D51)(CF:?)") << "192.168.0.51";
    QTest::newRow("gateway hw 7") << QByteArray("(CD:001A2B3C4D52)(CF:?)") << "192.168.0.52";
    QTest::newRow("unknown hardware address") << QByteArray("(CD:001A2B3C4D99)(CF:?)") << QString();
}

// The request goes to every device by broadcast, but only the gateway whose hardware address
// stands behind "CD:" may answer, also by broadcast. An unknown address must bring no answer at
// all.
void TstSimulator::requestByHardwareAddress()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, sender);

    const QList<QNetworkDatagram> lst = exchange(request, QStringLiteral("255.255.255.255"));
    if (sender.isEmpty()) {
        QVERIFY(lst.isEmpty());
        return;
    }
    QCOMPARE(lst.size(), 1);
    QCOMPARE(lst.first().senderAddress(), QHostAddress(sender));
    QCOMPARE(lst.first().destinationAddress(), QHostAddress(QHostAddress::Broadcast));
    const QByteArray ba = lst.first().data();
    QVERIFY(ba.startsWith("(CB)(CF:Quay;"));
    // The marker (CB) stands in front of the usual 128 bytes, which must be valid without it.
    QCOMPARE(ba.size(), 4 + 128);
    QVERIFY(checksumOk(ba.mid(4)));
}

void TstSimulator::recordFile()
{
    const qint64 iBefore = TestSite::monotonicMs();
    exchange("(CF:?)", QStringLiteral("192.168.0.55"), 200);
    exchange("(ID:?)", QStringLiteral("255.255.255.255"), 300);
    const qint64 iAfter = TestSite::monotonicMs();

    QList<TestSite::Record> lst;
    // The record reaches back to the start of the site, so only entries from iBefore on belong to
    // this test.
    for (const TestSite::Record& record : m_site.records()) {
        if (record.iMs >= iBefore)
            lst << record;
    }
    QCOMPARE(lst.size(), 2);
    QCOMPARE(lst.at(0).source, hostAddress);
    QCOMPARE(lst.at(0).iSourcePort, 9000);
    QCOMPARE(lst.at(0).destination, QHostAddress(QStringLiteral("192.168.0.55")));
    QCOMPARE(lst.at(0).sDevice, QStringLiteral("192.168.0.55"));
    QCOMPARE(lst.at(0).baData, QByteArray("(CF:?)"));
    QCOMPARE(lst.at(1).destination, QHostAddress(QHostAddress::Broadcast));
    // A broadcast is recorded once, under "*", and not once for each device that receives it;
    // hence two records in all.
    QCOMPARE(lst.at(1).sDevice, QStringLiteral("*"));
    QCOMPARE(lst.at(1).baData, QByteArray("(ID:?)"));
    QVERIFY(lst.at(0).iMs <= lst.at(1).iMs && lst.at(1).iMs <= iAfter);
}

void TstSimulator::keyboardScriptAndEcho()
{
    QUdpSocket tester;
    // Bound before the script is started, or its first event could arrive with no socket to take
    // it.
    QVERIFY(tester.bind(QHostAddress::AnyIPv4, 7100));
    QVERIFY(m_site.command(QStringLiteral("play 192.168.0.54")));

    QList<QNetworkDatagram> lst;
    QElapsedTimer timer;
    timer.start();
    while (lst.size() < 3 && timer.elapsed() < 2000) {
        tester.waitForReadyRead(50);
        while (tester.hasPendingDatagrams())
            lst << tester.receiveDatagram();
    }
    QCOMPARE(lst.size(), 3);
    QCOMPARE(lst.at(0).senderAddress(), QHostAddress(QStringLiteral("192.168.0.54")));
    // Button event: top bits 100 in byte 0 (bus address 3 below them), the code in byte 1.
    QCOMPARE(lst.at(0).data().toHex(), QByteArray("833e"));
    const QByteArray baJoystick = lst.at(1).data();
    QCOMPARE(baJoystick.size(), 2);
    QVERIFY((at(baJoystick, 0) & 0xE0) != 0x80);
    // X has its size in bits 4 to 6 of byte 1 and is positive if bit 3 is set. Y has its size in
    // bits 0 to 2 and is negative if bit 5 of byte 0 is set. For (3, -2) byte 1 is 0x3A: 3, bit 3
    // set, 2.
    int iX = (at(baJoystick, 1) >> 4) & 7;
    if (!(at(baJoystick, 1) & 0x08))
        iX = -iX;
    int iY = at(baJoystick, 1) & 7;
    if (at(baJoystick, 0) & 0x20)
        iY = -iY;
    QCOMPARE(iX, 3);
    QCOMPARE(iY, -2);
    // The "bytes" step goes out as written in the script.
    QCOMPARE(lst.at(2).data().toHex(), QByteArray("8300"));

    // The tester's LCD echo goes back to where the events came from and is recorded there.
    const QByteArray baEcho = QByteArray::fromHex("837d5e");
    tester.writeDatagram(baEcho, lst.at(0).senderAddress(), lst.at(0).senderPort());
    // The record is filled by the simulator in its own time, so the search is repeated until the
    // echo appears or the macro gives up.
    QTRY_VERIFY([&]() {
        for (const TestSite::Record& record : m_site.records()) {
            if (record.baData == baEcho && record.sDevice == QLatin1String("192.168.0.54") &&
                record.iSourcePort == tester.localPort())
                return true;
        }
        return false;
    }());
}

void TstSimulator::keyboardScriptRepeats()
{
    QUdpSocket tester;
    QVERIFY(tester.bind(QHostAddress::AnyIPv4, 7101));
    // Button 59 is 0x3B. The mask keeps the top three bits, so the bus address in the lower five
    // does not matter.
    const auto isButton = [](const QByteArray& ba) {
        return ba.size() == 2 && (at(ba, 0) & 0xE0) == 0x80 && at(ba, 1) == 0x3B;
    };
    // Arrival times of the first step of each round (the button), in ms since the first play.
    QElapsedTimer clock;
    QList<qint64> lstRounds;
    QByteArray baLast;
    const auto collect = [&](int iRounds) {
        // Counted from the rounds already seen, so a second call waits for new ones. Three seconds
        // end the wait if the script stops.
        const int iWanted = lstRounds.size() + iRounds;
        QElapsedTimer timer;
        timer.start();
        while (lstRounds.size() < iWanted && timer.elapsed() < 3000) {
            tester.waitForReadyRead(10);
            while (tester.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = tester.receiveDatagram();
                QCOMPARE(datagram.senderAddress(), QHostAddress(QStringLiteral("192.168.0.55")));
                // Each round is the whole script in its order.
                if (isButton(datagram.data())) {
                    // Two buttons in a row would mean a round without its joystick step. At the
                    // start baLast is empty and does not count as a button.
                    QVERIFY(!isButton(baLast));
                    lstRounds << clock.elapsed();
                }
                baLast = datagram.data();
            }
        }
    };
    // Gaps between rounds: the script's 30 ms plus the pause of 150 ms after its last step. An
    // arrival is only seen at the next poll, so a loaded machine shortens a measured gap by a poll
    // or two: at least the pause must be there.
    const auto checkGaps = [&](int iFrom) {
        // Starts one behind iFrom, so the gap between the last round before a restart and the
        // first one after it is not judged.
        for (int i = iFrom + 1; i < lstRounds.size(); ++i) {
            const qint64 iGap = lstRounds.at(i) - lstRounds.at(i - 1);
            QVERIFY2(iGap >= 150 && iGap < 1000, qPrintable(QString::number(iGap)));
        }
    };

    clock.start();
    QVERIFY(m_site.command(QStringLiteral("play 192.168.0.55")));
    collect(4);
    QCOMPARE(lstRounds.size(), 4);
    checkGaps(0);

    // Playing again in the middle starts the loop over; it does not run a second one beside it.
    QTest::qWait(60);
    // At 60 ms after a button the joystick step, due at 30 ms, is out and the pause still runs
    // until 180 ms. The restart thus falls between two whole rounds, and the order check in
    // collect() still holds.
    QVERIFY(m_site.command(QStringLiteral("play 192.168.0.55")));
    const int iRestart = lstRounds.size();
    collect(5);
    QCOMPARE(lstRounds.size(), iRestart + 5);
    // A second loop running beside the first would put its buttons between the others and push
    // gaps below 150 ms.
    checkGaps(iRestart);
}

QTEST_GUILESS_MAIN(TstSimulator)
#include "tst_simulator.moc"

/*
 * Checks the gateway handler, which reads and writes its serial settings in one of two layouts
 * chosen by the hardware version. Layout 6 packs baud rate and format into byte 76 and has the
 * protocol in byte 77. Layout 7 uses byte 76 for the redundancy address and moves the format to
 * 85, the protocol to 96 and the rate to 97. The version must therefore be set before a datagram
 * is processed. Other tests cover the markers in front of a datagram, acknowledgements and
 * datagrams with another type ID.
 */
#include "configdatagram.h"
#include "protohandlerquay.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace TestDatagram;

// Each test gets its handler from the helper below, so no decoded state passes from one row to the
// next.
class TstProtoHandlerQuay : public QObject
{
    Q_OBJECT

private slots:
    void layout6_data();
    void layout6();
    void layout6Write_data();
    void layout6Write();
    void layout7();
    void layout7Write_data();
    void layout7Write();
    void baudNibbles_data();
    void baudNibbles();
    void protocolByte_data();
    void protocolByte();
    void markers();
    void acknowledgementBehindMarker();
    void foreignTypeIdIgnored();
    void hardwareVersionNotANumber();
    void options();

private:
    // The hardware version is the one thing that varies between tests, as it decides the layout.
    // The caller owns the result.
    static std::unique_ptr<ProtoHandlerQuay> handler(const QString& sHwVer)
    {
        auto pHandler = std::make_unique<ProtoHandlerQuay>();
        pHandler->setDeviceInfo("192.168.0.30", "Quay", sHwVer, "3.1", "Pier", "Quay Gateway", "001A2B3C4D5E");
        return pHandler;
    }
    // Layout 6 needs two bytes: 76 with the rate in the high and the format in the low nibble, and
    // 77 with the protocol.
    static QByteArray layout6Datagram(int iByte76, int iByte77)
    {
        return config("Quay", 100, commonBlock() + QVector<Patch>{{76, bytes({iByte76, iByte77})}});
    }
    // The format text is patched in at its own length, so a fourth character lands in byte 88,
    // just behind the field.
    static QByteArray layout7Datagram(const QByteArray& baUart, int iByte96, int iByte97)
    {
        return config("Quay", 104,
                      commonBlock() +
                          QVector<Patch>{{76, bytes({10, 0, 0, 3})}, {85, baUart}, {96, bytes({iByte96, iByte97})}});
    }
    static void load(ProtoHandlerBase& handler, const QByteArray& data)
    {
        handler.processDatagram(data, QHostAddress("192.168.0.30"), 9000);
    }
};

// In 0x31 the 3 stands for 9600 and the 1 for 8N1. The low nibbles used here fit a bit pattern:
// bit 0 for eight data bits, bit 1 for even parity, bit 2 for odd parity and bit 3 for a second
// stop bit, so 0xd is 8O2.
void TstProtoHandlerQuay::layout6_data()
{
    QTest::addColumn<int>("byte76");
    QTest::addColumn<int>("byte77");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("protocol");

    QTest::newRow("9600 8N1 ashgrove") << 0x31 << 0x02 << "9600"
                                       << "8N1"
                                       << "ASHGROVE";
    QTest::newRow("zero nibble is 2400") << 0x00 << 0x00 << "2400"
                                         << "7N1"
                                         << "DISABLED";
    // 8O2 is decoded although the option list for type 129 does not offer it, so a value that was
    // read need not be among the choices.
    QTest::newRow("odd parity readable") << 0x5d << 0x01 << "38400"
                                         << "8O2"
                                         << "ORBEC";
    // Nibble 7 has a rate in layout 7 but none here, so the rate is empty while the format is
    // still decoded.
    QTest::newRow("57600 is no layout-6 rate") << 0x71 << 0x00 << ""
                                               << "8N1"
                                               << "DISABLED";
}

void TstProtoHandlerQuay::layout6()
{
    QFETCH(int, byte76);
    QFETCH(int, byte77);
    QFETCH(QString, baud);
    QFETCH(QString, format);
    QFETCH(QString, protocol);

    auto pHandler = handler("6");
    load(*pHandler, layout6Datagram(byte76, byte77));
    QCOMPARE(pHandler->m_mapValues.value("22_UART_BAUDRATE", "<absent>"), baud);
    QCOMPARE(pHandler->m_mapValues.value("23_UART_PARAMETER"), format);
    QCOMPARE(pHandler->m_mapValues.value("21_PROTOCOL"), protocol);
    QCOMPARE(pHandler->getType("22_UART_BAUDRATE"), 132);
    QCOMPARE(pHandler->getType("23_UART_PARAMETER"), 129);
    QCOMPARE(pHandler->getType("21_PROTOCOL"), 131);
    QCOMPARE(pHandler->m_mapOffsets.value("22_UART_BAUDRATE"), 76);
    QCOMPARE(pHandler->m_mapOffsets.value("23_UART_PARAMETER"), 76);
    QCOMPARE(pHandler->m_mapOffsets.value("21_PROTOCOL"), 77);
    // Byte 76 belongs to the rate and format in this layout, so it must not be read as an address
    // as well.
    QVERIFY(!pHandler->m_mapValues.contains("24_REDUNDANCY_IP"));
}

// An empty text means that the field is not edited. The protocol byte is 0x02 at the start of each
// row.
void TstProtoHandlerQuay::layout6Write_data()
{
    QTest::addColumn<int>("byte76");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("written76");
    QTest::addColumn<int>("written77");
    QTest::addColumn<bool>("changed");

    QTest::newRow("unchanged") << 0x31 << ""
                               << ""
                               << "" << 0x31 << 0x02 << false;
    // The firmware's code for 2400 is 1, so a device reporting 0 is rewritten.
    QTest::newRow("2400 read as 0 goes back as 1") << 0x00 << ""
                                                   << ""
                                                   << "" << 0x10 << 0x02 << true;
    // 19200 is nibble 4 and 8E2 is nibble 0xb, which together make 0x4b.
    QTest::newRow("19200 8E2 orbec") << 0x31 << "19200"
                                     << "8E2"
                                     << "ORBEC" << 0x4b << 0x01 << true;
    // Nibble 7 reads as an empty rate. Writing that back keeps the nibble, so a code the layout
    // does not know is not lost.
    QTest::newRow("unknown nibble kept") << 0x71 << ""
                                         << ""
                                         << "" << 0x71 << 0x02 << false;
    // 57600 has no layout 6 code, so the nibble for 9600 stays and nothing counts as changed.
    QTest::newRow("layout-7 rate kept") << 0x31 << "57600"
                                        << ""
                                        << "" << 0x31 << 0x02 << false;
    QTest::newRow("unknown protocol text kept") << 0x31 << ""
                                                << ""
                                                << "RS485" << 0x31 << 0x02 << false;
}

void TstProtoHandlerQuay::layout6Write()
{
    QFETCH(int, byte76);
    QFETCH(QString, baud);
    QFETCH(QString, format);
    QFETCH(QString, protocol);
    QFETCH(int, written76);
    QFETCH(int, written77);
    QFETCH(bool, changed);

    auto pHandler = handler("6");
    const QByteArray data = layout6Datagram(byte76, 0x02);
    load(*pHandler, data);
    if (!baud.isEmpty())
        pHandler->m_mapValues["22_UART_BAUDRATE"] = baud;
    if (!format.isEmpty())
        pHandler->m_mapValues["23_UART_PARAMETER"] = format;
    if (!protocol.isEmpty())
        pHandler->m_mapValues["21_PROTOCOL"] = protocol;
    QCOMPARE(pHandler->submitConfig(nullptr, "192.168.0.30", true), changed);
    QCOMPARE(quint8(pHandler->m_baConfig.at(76)), quint8(written76));
    QCOMPARE(quint8(pHandler->m_baConfig.at(77)), quint8(written77));
    // The checksum has to fit the bytes after a submit, whether or not they changed.
    QVERIFY(pHandler->checkChecksum());
}

// 0x85 carries the rate in its high nibble, and 8 is 307200. The low nibble 5 has no part in the
// value.
void TstProtoHandlerQuay::layout7()
{
    auto pHandler = handler("7");
    load(*pHandler, layout7Datagram("8E1", 0x01, 0x85));
    QCOMPARE(pHandler->m_mapValues.value("23_UART_PARAMETER"), QStringLiteral("8E1"));
    QCOMPARE(pHandler->m_mapValues.value("21_PROTOCOL"), QStringLiteral("ORBEC"));
    QCOMPARE(pHandler->m_mapValues.value("22_UART_BAUDRATE"), QStringLiteral("307200"));
    QCOMPARE(pHandler->m_mapValues.value("24_REDUNDANCY_IP"), QStringLiteral("10.0.0.3"));
    const QMap<QString, int> mapExpected = {
        {"21_PROTOCOL", 96}, {"22_UART_BAUDRATE", 97}, {"23_UART_PARAMETER", 85}, {"24_REDUNDANCY_IP", 76}};
    const QMap<QString, int> mapTypes = {
        {"21_PROTOCOL", 131}, {"22_UART_BAUDRATE", 133}, {"23_UART_PARAMETER", 129}, {"24_REDUNDANCY_IP", 2}};
    for (const QString& sKey : mapExpected.keys()) {
        QCOMPARE(pHandler->m_mapOffsets.value(sKey), mapExpected.value(sKey));
        QCOMPARE(pHandler->getType(sKey), mapTypes.value(sKey));
    }
}

// Each row edits one field of a datagram with format 8E1, protocol 1 and rate byte 0x85, then
// names the offset and the bytes expected there.
void TstProtoHandlerQuay::layout7Write_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("written");

    // The new rate replaces the high nibble alone: 0x85 becomes 0x15. 2400 is written as 1 here
    // too, not as 0.
    QTest::newRow("2400 keeps low nibble") << "22_UART_BAUDRATE"
                                           << "2400" << 97 << bytes({0x15});
    QTest::newRow("115200") << "22_UART_BAUDRATE"
                            << "115200" << 97 << bytes({0x75});
    QTest::newRow("rate outside list keeps nibble") << "22_UART_BAUDRATE"
                                                    << "" << 97 << bytes({0x85});
    QTest::newRow("format") << "23_UART_PARAMETER"
                            << "7E2" << 85 << QByteArray("7E2");
    QTest::newRow("format longer") << "23_UART_PARAMETER"
                                   << "8N1x" << 85 << QByteArray("8N1x");
    // The field is three characters wide, so 7 is followed by two zero bytes and the x behind the
    // field stays. The length 4 is needed because of those zeros.
    QTest::newRow("format short padded") << "23_UART_PARAMETER"
                                         << "7" << 85 << QByteArray("7\0\0x", 4);
    QTest::newRow("protocol disabled") << "21_PROTOCOL"
                                       << "DISABLED" << 96 << bytes({0x00});
    // The loaded 0x01 has to become 0x02. If bit 0 stayed set, the byte would be 0x03 and read as
    // ORBEC again.
    QTest::newRow("protocol ashgrove") << "21_PROTOCOL"
                                       << "ASHGROVE" << 96 << bytes({0x02});
    QTest::newRow("redundancy") << "24_REDUNDANCY_IP"
                                << "0.0.0.0" << 76 << bytes({0, 0, 0, 0});
}

void TstProtoHandlerQuay::layout7Write()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, offset);
    QFETCH(QByteArray, written);

    auto pHandler = handler("7");
    load(*pHandler, layout7Datagram("8E1x", 0x01, 0x85));
    pHandler->m_mapValues[key] = value;
    // Some rows leave the bytes as they were loaded, so the bytes are compared and not the result
    // of this call.
    pHandler->submitConfig(nullptr, "192.168.0.30", true);
    QCOMPARE(pHandler->m_baConfig.mid(offset, written.size()).toHex(' '), written.toHex(' '));
}

void TstProtoHandlerQuay::baudNibbles_data()
{
    QTest::addColumn<QString>("hwVersion");
    QTest::addColumn<int>("nibble");
    QTest::addColumn<QString>("baud");

    // The position in the list is the nibble, and 2400 stands twice because 0 and 1 both mean that
    // rate.
    const QStringList lstRates = {"2400", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "307200"};
    for (int i = 0; i < 16; ++i) {
        // The limits 5 and 8 are the last known codes of the two layouts. They also keep at()
        // inside the nine entries while i runs to 15. Version 12 selects layout 7 like version 7
        // does.
        QTest::addRow("layout 6 nibble %d", i) << "6" << i << (i <= 5 ? lstRates.at(i) : QString());
        QTest::addRow("layout 7 nibble %d", i) << "12" << i << (i <= 8 ? lstRates.at(i) : QString());
    }
}

void TstProtoHandlerQuay::baudNibbles()
{
    QFETCH(QString, hwVersion);
    QFETCH(int, nibble);
    QFETCH(QString, baud);

    auto pHandler = handler(hwVersion);
    // The low nibble is set to 3 so that a decoder using the whole byte would fail: nibble 4 gives
    // 0x43 and must still read as 19200.
    const int iByte = (nibble << 4) | 0x03;
    load(*pHandler, hwVersion == "6" ? layout6Datagram(iByte, 0) : layout7Datagram("8N1", 0, iByte));
    QCOMPARE(pHandler->m_mapValues.value("22_UART_BAUDRATE", "<absent>"), baud);
}

// Bit 0 is looked at first and bit 1 after it, so 0x03 is ORBEC. The other six bits do not count,
// and 0xfc reads as DISABLED.
void TstProtoHandlerQuay::protocolByte_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("protocol");

    QTest::newRow("0") << 0x00 << "DISABLED";
    QTest::newRow("bit 0") << 0x01 << "ORBEC";
    QTest::newRow("bit 1") << 0x02 << "ASHGROVE";
    QTest::newRow("both bits") << 0x03 << "ORBEC";
    QTest::newRow("other bits only") << 0xfc << "DISABLED";
}

void TstProtoHandlerQuay::protocolByte()
{
    QFETCH(int, byte);
    QFETCH(QString, protocol);

    auto pHandler = handler("7");
    load(*pHandler, layout7Datagram("8N1", byte, 0x30));
    QCOMPARE(pHandler->m_mapValues.value("21_PROTOCOL"), protocol);
}

// A marker in front of the configuration is cut off before the bytes are stored, so offsets and
// checksum apply to the bare datagram. (CB) sets the broadcast flag, and a later datagram without
// it clears the flag again.
void TstProtoHandlerQuay::markers()
{
    auto pHandler = handler("7");
    QSignalSpy spyConfig(pHandler.get(), &ProtoHandlerBase::newConfig);
    const QByteArray data = layout7Datagram("8N1", 0x01, 0x30);
    load(*pHandler, QByteArray("(CB)") + data);
    QCOMPARE(pHandler->m_baConfig, data);
    QVERIFY(pHandler->m_bViaBroadcast);
    QVERIFY(pHandler->checkChecksum());
    // The address comes from the datagram's contents, not from the sender, which is 192.168.0.30.
    QCOMPARE(pHandler->m_mapValues.value("01_LOCAL_IP"), QStringLiteral("192.168.0.199"));

    load(*pHandler, QByteArray("(CD:001A2B3C4D5E)") + data);
    QCOMPARE(pHandler->m_baConfig, data);
    QVERIFY(!pHandler->m_bViaBroadcast);
    // The second datagram holds the same bytes as the first, yet newConfig is emitted again.
    QCOMPARE(spyConfig.count(), 2);

    // What is sent back carries no marker.
    pHandler->m_mapValues["02_LOCAL_PORT"] = "4001";
    QVERIFY(pHandler->submitConfig(nullptr, "192.168.0.30", true));
    QVERIFY(pHandler->m_baConfig.startsWith("(CF:Quay;"));
}

// Markers may be stacked in front of an acknowledgement, and the second one also has a character
// behind it. (ok) is reported as true and (err) as false, in the order of arrival.
void TstProtoHandlerQuay::acknowledgementBehindMarker()
{
    auto pHandler = handler("7");
    QSignalSpy spyState(pHandler.get(), &ProtoHandlerBase::writeConfigState);
    load(*pHandler, "(CU)(ok)");
    load(*pHandler, "(CB)(CD:001A2B3C4D5E)(err)!");
    QCOMPARE(spyState.count(), 2);
    QCOMPARE(spyState.at(0).at(0).toBool(), true);
    QCOMPARE(spyState.at(1).at(0).toBool(), false);
}

// Neither the bytes nor the fields of another type's configuration stand in for the gateway's:
// a transfer would send them back to the gateway as its own.
void TstProtoHandlerQuay::foreignTypeIdIgnored()
{
    auto pHandler = handler("7");
    const QByteArray own = layout7Datagram("8E1", 0x01, 0x85);
    load(*pHandler, own);
    const QMap<QString, QString> mapValues = pHandler->m_mapValues;
    QSignalSpy spyConfig(pHandler.get(), &ProtoHandlerBase::newConfig);
    const QByteArray foreign =
        config("Quax", 104, commonBlock() + QVector<Patch>{{85, QByteArray("7E1")}, {96, bytes({2, 0x20})}});
    load(*pHandler, "(CB)" + foreign);
    QCOMPARE(spyConfig.count(), 0);
    QCOMPARE(pHandler->m_baConfig, own);
    QCOMPARE(pHandler->m_mapValues, mapValues);
    // The flag must not change either: the (CB) in front of an ignored datagram says nothing about
    // the stored configuration.
    QVERIFY(!pHandler->m_bViaBroadcast);
}

// The whole text has to be a number of at least 7 for layout 7, so 7a and an empty version fall
// back to layout 6. The 10 shows that numbers are compared, since as text it would sort before 7.
void TstProtoHandlerQuay::hardwareVersionNotANumber()
{
    for (const QString& sVersion : {QStringLiteral("7a"), QStringLiteral(""), QStringLiteral("6")})
        QVERIFY(!handler(sVersion)->isLayout7());
    for (const QString& sVersion : {QStringLiteral("7"), QStringLiteral("10")})
        QVERIFY(handler(sVersion)->isLayout7());
}

void TstProtoHandlerQuay::options()
{
    // A layout 6 gateway also answers for type 133, so the lists depend on the type number and not
    // on the hardware version.
    auto pHandler = handler("6");
    QCOMPARE(pHandler->getOptions(132), (QStringList{"2400", "4800", "9600", "19200", "38400"}));
    QCOMPARE(pHandler->getOptions(133),
             (QStringList{"2400", "4800", "9600", "19200", "38400", "57600", "115200", "307200"}));
    QCOMPARE(pHandler->getOptions(129), (QStringList{"8N1", "8E1", "8E2", "7N1", "7N2", "7E1", "7E2"}));
    QCOMPARE(pHandler->getOptions(131), (QStringList{"DISABLED", "ORBEC", "ASHGROVE"}));
    for (int iType : {0, 2, 130, 134, 255})
        QVERIFY(pHandler->getOptions(iType).isEmpty());
}

QTEST_GUILESS_MAIN(TstProtoHandlerQuay)
#include "tst_protohandlerquay.moc"

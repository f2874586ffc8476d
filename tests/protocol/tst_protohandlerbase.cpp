/*
 * Pins down how a handler turns configuration bytes into editable strings and back, and how it
 * guards those bytes with a checksum. Readers fill the value, type and offset maps under one key;
 * writers use the stored offset to patch m_baConfig in place. processDatagram() drives the readers
 * and raises newConfig or writeConfigState, while submitConfig() drives the writers and keeps the
 * former bytes in m_baConfigPrev for restoreConfig(). The tests work on the public maps and
 * buffers directly and pass a null socket, so nothing reaches the network.
 */
#include "configdatagram.h"
#include "protocolconstants.h"
#include "protohandlercalder.h"
#include "protohandlerfabr.h"
#include "protohandlerkestrel.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QtTest>

using namespace TestDatagram;

// The base behaviour, seen through the matrix handler, which adds nothing of its own.
class TstProtoHandlerBase : public QObject
{
    Q_OBJECT

private slots:
    void readers_data();
    void readers();
    void writers_data();
    void writers();
    void writersLeaveBytesOnBadValues_data();
    void writersLeaveBytesOnBadValues();
    void checksum_data();
    void checksum();
    void checksumTooShort();
    // Inside the class this name hides the helper of the same name, which is why the tests write
    // TestDatagram::commonBlock() in full.
    void commonBlock();
    void checksumResultAndReadOnly();
    void acknowledgements_data();
    void acknowledgements();
    void foreignTypeIdIgnored();
    void submitWithoutEdits();
    void submitTrialIsUndone();
    void submitKeepsSentBytesAndRestore();
    void submitWithoutConfig();
    void setDeviceInfo();

private:
    static QByteArray fullCalder() { return config("Calder", 90, TestDatagram::commonBlock()); }
    static void load(ProtoHandlerBase& handler, const QByteArray& data)
    {
        handler.processDatagram(data, QHostAddress(QStringLiteral("192.168.0.199")), 9000);
    }
};

// The type column is what getType() must report after the read: 1 for an address, 2 for an
// optional address, 3 for a number, 4 for a MAC address, 5 for text and 129 for serial settings.
void TstProtoHandlerBase::readers_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("type");

    QTest::newRow("ip") << "ip" << bytes({192, 168, 0, 199}) << "192.168.0.199" << 1;
    QTest::newRow("ip zeros") << "ip" << bytes({0, 0, 0, 0}) << "0.0.0.0" << 1;
    QTest::newRow("ip optional") << "ipOptional" << bytes({10, 0, 0, 1}) << "10.0.0.1" << 2;
    // Numbers are stored low byte first: 0x28 + 0x23 * 256 = 40 + 8960 = 9000. The checksum uses
    // the opposite order.
    QTest::newRow("number 9000") << "number" << bytes({0x28, 0x23}) << "9000" << 3;
    QTest::newRow("number max") << "number" << bytes({0xff, 0xff}) << "65535" << 3;
    QTest::newRow("mac upper case") << "mac" << bytes({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}) << "00:1A:2B:3C:4D:5E" << 4;
    // The explicit length is needed because the constructor would otherwise stop at the first zero
    // byte.
    QTest::newRow("text zero-terminated") << "text" << QByteArray("Hall\0\0\0\0", 8) << "Hall" << 5;
    QTest::newRow("text empty") << "text" << QByteArray("\0Hall", 5) << "" << 5;
    // The literal is split because a hex escape takes in every hex digit that follows, so a "B"
    // directly after it would become part of the number.
    QTest::newRow("text 0xA0 kept") << "text"
                                    << QByteArray("A\xa0"
                                                  "B")
                                    << QStringLiteral("A\u00a0B") << 5;
    // A text field is 24 bytes wide. A text that fills it has no terminator, so the reader must
    // stop by count: of these 26 letters, Y and Z belong to whatever follows the field.
    QTest::newRow("text 24 without terminator")
        << "text" << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ") << "ABCDEFGHIJKLMNOPQRSTUVWX" << 5;
    QTest::newRow("text latin-1") << "text" << QByteArray("Gr\xfc\xdf") << QStringLiteral("Grüß") << 5;
    // The low four bits hold the settings: 1 means 8 data bits instead of 7, 2 even parity, 4 odd
    // parity and 8 two stop bits. 0x0b = 1 + 2 + 8 therefore reads as 8E2.
    QTest::newRow("uart 8E2") << "uart" << bytes({0x0b}) << "8E2" << 129;
    QTest::newRow("uart 7O1") << "uart" << bytes({0x04}) << "7O1" << 129;
    // 0x06 sets both parity bits, and the reader must settle for odd.
    QTest::newRow("uart odd wins") << "uart" << bytes({0x06}) << "7O1" << 129;
    QTest::newRow("uart high nibble ignored") << "uart" << bytes({0x31}) << "8N1" << 129;
}

void TstProtoHandlerBase::readers()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, field);
    QFETCH(QString, value);
    QFETCH(int, type);

    const int iOffset = 30;
    // The field sits in the middle of a zeroed buffer, so a reader that ignores its offset would
    // return zeros. The field replaces as many bytes as it has, which keeps the buffer at 80.
    QByteArray data(80, '\0');
    data.replace(iOffset, field.size(), field);
    ProtoHandlerCalder handler;
    const QString sKey = QStringLiteral("50_FIELD");
    if (reader == "ip")
        handler.readIp(sKey, data, iOffset);
    else if (reader == "ipOptional")
        handler.readIpOptional(sKey, data, iOffset);
    else if (reader == "number")
        handler.readNumber(sKey, data, iOffset);
    else if (reader == "mac")
        handler.readMac(sKey, data, iOffset);
    else if (reader == "text")
        handler.readText(sKey, data, iOffset);
    else if (reader == "uart")
        handler.readUart(sKey, data, iOffset);

    // All three maps must be filled under the same key: the value for editing, the type for
    // getType() and the offset for the writer that later puts the value back.
    QCOMPARE(handler.m_mapValues.value(sKey), value);
    QCOMPARE(handler.getType(sKey), type);
    QCOMPARE(handler.m_mapOffsets.value(sKey), iOffset);
}

void TstProtoHandlerBase::writers_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("ip") << "ip"
                        << "10.0.0.1" << bytes({1, 2, 3, 4}) << bytes({0x0a, 0x00, 0x00, 0x01});
    // Each part is cut to its low 8 bits, so 300 becomes 300 - 256 = 44 = 0x2c. The "x" counts as
    // 0, and the fifth part is ignored because four are enough.
    QTest::newRow("ip low 8 bits, junk as 0")
        << "ip"
        << "300.x.1.2.9" << bytes({1, 2, 3, 4}) << bytes({0x2c, 0x00, 0x01, 0x02});
    QTest::newRow("port max") << "port"
                              << "65535" << bytes({0, 0}) << bytes({0xff, 0xff});
    QTest::newRow("port 9000") << "port"
                               << "9000" << bytes({0, 0}) << bytes({0x28, 0x23});
    // Unlike an address with too few parts, a port that is no number is still written, as 0.
    QTest::newRow("port not a number") << "port"
                                       << "abc" << bytes({7, 7}) << bytes({0, 0});
    QTest::newRow("mac") << "mac"
                         << "00:1A:2B:3C:4D:5E" << QByteArray(6, '\x77') << bytes({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e});
    // A space goes out as 0xA0, and the rest of the 24 bytes is cleared, so no tail of a longer
    // former text remains. The reader keeps 0xA0 as U+00A0 and does not turn it back into a space.
    QTest::newRow("text space as 0xA0") << "text"
                                        << "A B" << QByteArray(24, 'x')
                                        << QByteArray("A\xa0"
                                                      "B") +
                                               QByteArray(21, '\0');
    QTest::newRow("text 24 no terminator")
        << "text"
        << "ABCDEFGHIJKLMNOPQRSTUVWX" << QByteArray(24, '\0') << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX");
    // The euro sign has no Latin-1 code and becomes a zero byte. The "b" after it is still
    // written, but a reader will stop before it.
    QTest::newRow("text outside latin-1 as 0")
        << "text" << QStringLiteral("a\u20acb") << QByteArray(24, 'x') << QByteArray("a\0b", 3) + QByteArray(21, '\0');
    // Only the low four bits belong to this setting. 8E2 is 1 + 2 + 8 = 0x0b, and the 0x50 already
    // in the byte has to survive, giving 0x5b.
    QTest::newRow("uart 8E2 keeps high nibble") << "uart"
                                                << "8E2" << bytes({0x50}) << bytes({0x5b});
    QTest::newRow("uart 7O1") << "uart"
                              << "7O1" << bytes({0x3f}) << bytes({0x34});
    QTest::newRow("uart 8N1") << "uart"
                              << "8N1" << bytes({0x00}) << bytes({0x01});
    // Missing characters count as no parity and one stop bit, so "8" gives the same low bits as
    // "8N1".
    QTest::newRow("uart short value") << "uart"
                                      << "8" << bytes({0x2f}) << bytes({0x21});
}

void TstProtoHandlerBase::writers()
{
    QFETCH(QString, writer);
    QFETCH(QString, value);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const int iOffset = 30;
    // The filler is not zero, so a writer that clears or overwrites bytes beside its field shows
    // up in the comparison of the whole buffer.
    QByteArray data(80, '\x55');
    data.replace(iOffset, before.size(), before);
    ProtoHandlerCalder handler;
    handler.m_baConfig = data;
    const QString sKey = QStringLiteral("50_FIELD");
    // Stands in for an earlier read: a writer receives only the key and finds its position and
    // text in these two maps.
    handler.m_mapOffsets.insert(sKey, iOffset);
    handler.m_mapValues.insert(sKey, value);
    if (writer == "ip")
        handler.updateIp(sKey);
    else if (writer == "port")
        handler.updatePort(sKey);
    else if (writer == "mac")
        handler.updateMac(sKey);
    else if (writer == "text")
        handler.updateText(sKey);
    else if (writer == "uart")
        handler.updateUart(sKey);

    QByteArray expected = data;
    expected.replace(iOffset, after.size(), after);
    // Compared as spaced hex, so that a failure shows readable bytes.
    QCOMPARE(handler.m_baConfig.toHex(' '), expected.toHex(' '));
}

// Values that cannot fill their field properly must be dropped whole. A partly written address or
// MAC would be a valid-looking but wrong setting, and a 25th character would run into the field
// after the text.
void TstProtoHandlerBase::writersLeaveBytesOnBadValues_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("value");

    QTest::newRow("ip three parts") << "ip"
                                    << "10.0.1";
    QTest::newRow("ip empty") << "ip"
                              << "";
    QTest::newRow("mac five parts") << "mac"
                                    << "00:11:22:33:44";
    QTest::newRow("text 25 characters") << "text"
                                        << "ABCDEFGHIJKLMNOPQRSTUVWXY";
}

void TstProtoHandlerBase::writersLeaveBytesOnBadValues()
{
    QFETCH(QString, writer);
    QFETCH(QString, value);

    const QByteArray data(80, '\x55');
    ProtoHandlerCalder handler;
    handler.m_baConfig = data;
    const QString sKey = QStringLiteral("50_FIELD");
    handler.m_mapOffsets.insert(sKey, 30);
    handler.m_mapValues.insert(sKey, value);
    if (writer == "ip")
        handler.updateIp(sKey);
    else if (writer == "mac")
        handler.updateMac(sKey);
    else if (writer == "text")
        handler.updateText(sKey);
    QCOMPARE(handler.m_baConfig, data);
}

// The sum covers the bytes after the first colon up to the checksum itself, which takes the two
// bytes before the last one. It is stored high byte first.
void TstProtoHandlerBase::checksum_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("sum");
    QTest::addColumn<QByteArray>("stored");

    // 0x10 + 0x20 = 0x30. The two 0xee bytes are the old checksum and must stay out of the sum.
    QTest::newRow("worked example") << QByteArray("(CF:") + bytes({0x10, 0x20, 0xee, 0xee, 0x29}) << 0x30
                                    << bytes({0x00, 0x30});
    // 274 x 0xFF + 130 = 70000 = 0x11170: the sum is not reduced, the stored value is.
    QTest::newRow("unreduced 70000") << QByteArray("(CF:") + QByteArray(274, '\xff') + bytes({130, 0, 0, 0x29}) << 70000
                                     << bytes({0x11, 0x70});
    // Without a colon the sum starts at the first byte: 65 + 66 + 67 + 68 + 1 = 267 = 0x010b.
    QTest::newRow("no colon sums from 0") << QByteArray("ABCD") + bytes({0x01, 0, 0, 0}) << 267 << bytes({0x01, 0x0b});
}

void TstProtoHandlerBase::checksum()
{
    QFETCH(QByteArray, data);
    QFETCH(int, sum);
    QFETCH(QByteArray, stored);

    ProtoHandlerCalder handler;
    handler.m_baConfig = data;
    QCOMPARE(handler.calcChecksum(), sum);
    // Each row starts with a stored checksum that does not match, so the later success can only
    // come from setChecksum().
    QVERIFY(!handler.checkChecksum());
    handler.setChecksum();
    QCOMPARE(handler.m_baConfig.mid(data.size() - 3, 2).toHex(), stored.toHex());
    QCOMPARE(handler.m_baConfig.size(), data.size());
    QCOMPARE(handler.m_baConfig.right(1), data.right(1));
    // Writing the checksum must not change the sum it is made from, or the datagram could never
    // pass its own check.
    QCOMPARE(handler.calcChecksum(), sum);
    QVERIFY(handler.checkChecksum());
}

void TstProtoHandlerBase::checksumTooShort()
{
    ProtoHandlerCalder handler;
    // The sum of an empty buffer is 0, but that must not pass as a match, because no checksum is
    // stored.
    QVERIFY(!handler.checkChecksum());
    QCOMPARE(handler.calcChecksum(), 0);
    handler.setChecksum();
    QVERIFY(handler.m_baConfig.isEmpty());

    // Checksum bytes that would overwrite "(CF:" are not there at all.
    handler.m_baConfig = QByteArray("(CF:X;");
    handler.setChecksum();
    QCOMPARE(handler.m_baConfig, QByteArray("(CF:X;"));
    QVERIFY(!handler.checkChecksum());
}

void TstProtoHandlerBase::commonBlock()
{
    ProtoHandlerCalder handler;
    handler.setDeviceInfo("192.168.0.199", "Calder", "1", "010203ST", "Hall", "Calder", "");
    QSignalSpy spyConfig(&handler, &ProtoHandlerBase::newConfig);
    const QByteArray data = fullCalder();
    load(handler, data);

    // The bytes are kept exactly as received, since later edits patch them in place and every byte
    // without a known meaning has to go back unchanged.
    QCOMPARE(handler.m_baConfig, data);
    const QMap<QString, QString> mapExpected = {
        {"00_DESCRIPTION", "Hall"},    {"01_LOCAL_IP", "192.168.0.199"},       {"02_LOCAL_PORT", "4000"},
        {"03_GATEWAY", "192.168.0.1"}, {"04_SUBNET_MASK", "255.255.255.0"},    {"05_REMOTE_IP", "192.168.0.10"},
        {"06_REMOTE_PORT", "9000"},    {"99_MAC_ADDRESS", "00:1A:2B:3C:4D:5E"}};
    QCOMPARE(handler.m_mapValues, mapExpected);
    // m_mapValuesRead is the copy of what the device reported; right after a read it equals the
    // editable m_mapValues.
    QCOMPARE(handler.m_mapValuesRead, mapExpected);
    // The fields lie back to back from 20 to 69: 24 bytes of text, 6 of MAC, four addresses of 4
    // bytes and two ports of 2. Moving one offset would make neighbours overlap.
    const QMap<QString, int> mapOffsets = {{"00_DESCRIPTION", 20}, {"01_LOCAL_IP", 58},    {"02_LOCAL_PORT", 66},
                                           {"03_GATEWAY", 50},     {"04_SUBNET_MASK", 54}, {"05_REMOTE_IP", 62},
                                           {"06_REMOTE_PORT", 68}, {"99_MAC_ADDRESS", 44}};
    QCOMPARE(handler.m_mapOffsets, mapOffsets);
    const QMap<QString, int> mapTypes = {{"00_DESCRIPTION", 5}, {"01_LOCAL_IP", 1},    {"02_LOCAL_PORT", 3},
                                         {"03_GATEWAY", 1},     {"04_SUBNET_MASK", 1}, {"05_REMOTE_IP", 1},
                                         {"06_REMOTE_PORT", 3}, {"99_MAC_ADDRESS", 4}};
    QCOMPARE(handler.m_mapTypes, mapTypes);
    // A key that was never read has type 0. The read-only state is such a case: it goes into
    // m_bReadOnly and gets no map entry.
    QCOMPARE(handler.getType("07_READ_ONLY"), 0);
    QVERIFY(!handler.m_bReadOnly);

    QCOMPARE(spyConfig.count(), 1);
    QCOMPARE(spyConfig.at(0).at(0).toString(), QStringLiteral("192.168.0.199"));
    QCOMPARE(spyConfig.at(0).at(1).toBool(), true);
}

void TstProtoHandlerBase::checksumResultAndReadOnly()
{
    ProtoHandlerCalder handler;
    handler.setDeviceInfo("192.168.0.199", "Calder", "1", "1.0", "", "Calder", "");
    QSignalSpy spyConfig(&handler, &ProtoHandlerBase::newConfig);
    // The byte at offset 81 carries the read-only flag, here set to 1.
    const QByteArray data = config("Calder", 90, TestDatagram::commonBlock() + QVector<Patch>{{81, bytes({1})}});
    // An IPv4 sender as a dual-stack socket reports it.
    handler.processDatagram(data, QHostAddress(QStringLiteral("::ffff:192.168.0.199")), 9000);
    QVERIFY(handler.m_bReadOnly);
    QVERIFY(!handler.m_mapValues.contains("07_READ_ONLY"));
    QCOMPARE(spyConfig.count(), 1);
    // The mapped form must be reduced to plain IPv4 text, or a listener comparing it with the
    // known device address would find no match.
    QCOMPARE(spyConfig.at(0).at(0).toString(), QStringLiteral("192.168.0.199"));
    QCOMPARE(spyConfig.at(0).at(1).toBool(), true);

    // A wrong checksum is announced, but its bytes and values are not the device's: taken in,
    // the next transfer would send them under a good checksum.
    const QMap<QString, QString> mapValues = handler.m_mapValues;
    QByteArray broken = config("Calder", 90, TestDatagram::commonBlock() + QVector<Patch>{{58, bytes({10, 9, 9, 9})}});
    broken[87] = char(broken.at(87) + 1); // checksum low byte off by one
    handler.processDatagram(broken, QHostAddress(QStringLiteral("192.168.0.199")), 9000);
    QCOMPARE(spyConfig.count(), 2);
    QCOMPARE(spyConfig.at(1).at(1).toBool(), false);
    // Bytes, both value maps and the read-only flag must all still come from the last good
    // datagram.
    QCOMPARE(handler.m_baConfig, data);
    QCOMPARE(handler.m_mapValues, mapValues);
    QCOMPARE(handler.m_mapValuesRead, mapValues);
    QVERIFY(handler.m_bReadOnly);
    QVERIFY(!handler.submitConfig(nullptr, "192.168.0.199", false));
}

// None of these inputs is a configuration, so configs is 0 throughout. An empty states list means
// that the input must pass without any signal.
void TstProtoHandlerBase::acknowledgements_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("configs");
    QTest::addColumn<QVariantList>("states");

    QTest::newRow("ok") << QByteArray("(ok)") << 0 << QVariantList{true};
    // An acknowledgement is recognised by its start, whatever follows. The length 6 keeps the zero
    // byte and the byte after it in the data.
    QTest::newRow("ok with tail") << QByteArray("(ok)\0\x01", 6) << 0 << QVariantList{true};
    QTest::newRow("err with tail") << QByteArray("(err)1") << 0 << QVariantList{false};
    // Begins like a configuration, but is only the request for one and must not be stored.
    QTest::newRow("request echoed") << QByteArray("(CF:?)") << 0 << QVariantList{};
    QTest::newRow("identification") << QByteArray("(ID:Calder;1;010203ST;Hall)") << 0 << QVariantList{};
    QTest::newRow("empty") << QByteArray() << 0 << QVariantList{};
    QTest::newRow("marker only") << QByteArray("(CF:") << 0 << QVariantList{};
    // The leading space is enough to reject it: the marker is not searched for further inside the
    // data.
    QTest::newRow("ok not at start") << QByteArray(" (ok)") << 0 << QVariantList{};
}

void TstProtoHandlerBase::acknowledgements()
{
    QFETCH(QByteArray, data);
    QFETCH(int, configs);
    QFETCH(QVariantList, states);

    ProtoHandlerCalder handler;
    handler.setDeviceInfo("192.168.0.199", "Calder", "1", "1.0", "", "Calder", "");
    QSignalSpy spyConfig(&handler, &ProtoHandlerBase::newConfig);
    QSignalSpy spyState(&handler, &ProtoHandlerBase::writeConfigState);
    load(handler, data);
    QCOMPARE(spyConfig.count(), configs);
    // Collected into a list so that the number, the order and the values of the signals are
    // checked together.
    QVariantList lstStates;
    for (const QList<QVariant>& args : spyState)
        lstStates << args.at(0);
    QCOMPARE(lstStates, states);
    QVERIFY(handler.m_baConfig.isEmpty());
}

void TstProtoHandlerBase::foreignTypeIdIgnored()
{
    ProtoHandlerCalder handler;
    handler.setDeviceInfo("192.168.0.199", "Calder", "1", "1.0", "", "Calder", "");
    const QByteArray own = fullCalder();
    load(handler, own);
    QSignalSpy spyConfig(&handler, &ProtoHandlerBase::newConfig);
    // "CalderX" begins with the handler's own type, so comparing only the beginning would let it
    // through. The type id has to match as a whole.
    load(handler, config("CalderX", 90, {{58, bytes({10, 0, 0, 9})}}));
    QCOMPARE(handler.m_baConfig, own);
    QCOMPARE(handler.m_mapValues.value("01_LOCAL_IP"), QStringLiteral("192.168.0.199"));
    // Another device's configuration is no answer to this device's request.
    QCOMPARE(spyConfig.count(), 0);
}

void TstProtoHandlerBase::submitWithoutEdits()
{
    ProtoHandlerCalder handler;
    handler.setDeviceInfo("192.168.0.199", "Calder", "1", "1.0", "", "Calder", "");
    const QByteArray data = fullCalder();
    load(handler, data);
    QVERIFY(!handler.submitConfig(nullptr, "192.168.0.199", false));
    QVERIFY(!handler.submitConfig(nullptr, "192.168.0.199", true));
    QCOMPARE(handler.m_baConfig, data);
    // Even a submit that finds nothing to send leaves the current bytes in m_baConfigPrev.
    QCOMPARE(handler.m_baConfigPrev, data);
}

void TstProtoHandlerBase::submitTrialIsUndone()
{
    ProtoHandlerCalder handler;
    handler.setDeviceInfo("192.168.0.199", "Calder", "1", "1.0", "", "Calder", "");
    const QByteArray data = fullCalder();
    load(handler, data);
    handler.m_mapValues["02_LOCAL_PORT"] = "4001";
    handler.m_mapValues["00_DESCRIPTION"] = "Neu";
    // The trial patches the bytes to see whether they change and then puts them back. The edits
    // stay in m_mapValues, ready for the real transfer.
    QVERIFY(handler.submitConfig(nullptr, "192.168.0.50", false));
    QCOMPARE(handler.m_baConfig, data);
    QCOMPARE(handler.m_baConfigPrev, data);
    QCOMPARE(handler.m_mapValues.value("02_LOCAL_PORT"), QStringLiteral("4001"));
    // Not everything is undone: the address passed in and the edited description are already taken
    // over after a trial.
    QCOMPARE(handler.m_sIp, QStringLiteral("192.168.0.50"));
    QCOMPARE(handler.m_sDescription, QStringLiteral("Neu"));
}

void TstProtoHandlerBase::submitKeepsSentBytesAndRestore()
{
    ProtoHandlerCalder handler;
    handler.setDeviceInfo("192.168.0.199", "Calder", "1", "1.0", "", "Calder", "");
    const QByteArray data = fullCalder();
    load(handler, data);
    handler.m_mapValues["02_LOCAL_PORT"] = "4001";
    // Without a socket nothing goes out, but the handler is in the sent stage.
    QVERIFY(handler.submitConfig(nullptr, "192.168.0.199", true));
    // 4000 is 0x0fa0 and 4001 is 0x0fa1, so with the low byte first only offset 66 changes, from
    // 0xa0 to 0xa1. The sum grows by one with it, which is why the checksum bytes 87 and 88 may
    // differ too.
    const QVector<int> lstChanged = differences(data, handler.m_baConfig);
    QVERIFY(lstChanged.contains(66));
    for (int iOffset : lstChanged)
        QVERIFY2(iOffset == 66 || iOffset == 87 || iOffset == 88, qPrintable(QString::number(iOffset)));
    QCOMPARE(quint8(handler.m_baConfig.at(66)), quint8(0xa1));
    QVERIFY(handler.checkChecksum());
    QCOMPARE(handler.m_baConfigPrev, data);

    // Going back must cover the values as well as the bytes, or the edited port would count as a
    // new change at the next submit.
    handler.restoreConfig();
    QCOMPARE(handler.m_baConfig, data);
    QCOMPARE(handler.m_mapValues.value("02_LOCAL_PORT"), QStringLiteral("4000"));
}

void TstProtoHandlerBase::submitWithoutConfig()
{
    ProtoHandlerFabr factory;
    const QStringList lstTypes = {"Quay", "MRL", "WXF", "Calder", "ZIZ", "BRV", "DNM"};
    for (const QString& sType : lstTypes) {
        ProtoHandlerBase* pHandler = factory.createHandler("192.168.0.5", sType, "7", "1.0", "", sType, "");
        QVERIFY(pHandler);
        // The window can reach "Übertragen" before any configuration arrived.
        pHandler->m_mapValues["01_LOCAL_IP"] = "10.0.0.1";
        // The loop has no row names, so the type is passed along to tell which handler failed.
        QVERIFY2(!pHandler->submitConfig(nullptr, "192.168.0.5", true), qPrintable(sType));
        QVERIFY(pHandler->m_baConfig.isEmpty());
        QVERIFY(pHandler->m_baConfigPrev.isEmpty());
    }
}

void TstProtoHandlerBase::setDeviceInfo()
{
    ProtoHandlerKestrel handler;
    handler.setDeviceInfo("192.168.0.7", "ZIZ", "1", "2.00", "Desk", "Kestrel/Rurovizudad", "001A2B3C4D5E");
    // The whole map is compared, so an extra entry fails as well. The hardware entry joins type id
    // and version with a dot: "ZIZ" and "1" give "ZIZ.1".
    const QMap<QString, QString> mapInfo = {{"00_DEVICE_TYPE", "Kestrel/Rurovizudad"},
                                            {"01_LOCAL_IP", "192.168.0.7"},
                                            {"02_HW_VERSION", "ZIZ.1"},
                                            {"03_SW_VERSION", "2.00"},
                                            {"04_DESCRIPTION", "Desk"},
                                            {"04_HW_ADDRESS", "001A2B3C4D5E"}};
    QCOMPARE(handler.m_mapInfo, mapInfo);
    QCOMPARE(handler.m_sTypeId, QStringLiteral("ZIZ"));
    QCOMPARE(handler.m_sHwVersion, QStringLiteral("1"));
    QCOMPARE(handler.m_sSwVersion, QStringLiteral("2.00"));
    QCOMPARE(handler.m_sImage, QStringLiteral(":/Lorimet/Resources/kestrel.png"));
    QVERIFY(!handler.m_bReadOnly);
    QVERIFY(!handler.m_bViaBroadcast);

    ProtoHandlerKestrel cut;
    // A closing bracket ends the description, so the start of a second identification behind it is
    // cut off. An empty hardware address leaves its entry out instead of adding an empty one.
    cut.setDeviceInfo("192.168.0.8", "ZIZ", "1", "2.00", "Desk 2)(ID:ZIZ;1", "Kestrel/Rurovizudad", "");
    QCOMPARE(cut.m_sDescription, QStringLiteral("Desk 2"));
    QCOMPARE(cut.m_mapInfo.value("04_DESCRIPTION"), QStringLiteral("Desk 2"));
    QVERIFY(!cut.m_mapInfo.contains("04_HW_ADDRESS"));
}

// No display is needed, because the image chosen by setDeviceInfo() is checked only as a path
// string.
QTEST_GUILESS_MAIN(TstProtoHandlerBase)
#include "tst_protohandlerbase.moc"

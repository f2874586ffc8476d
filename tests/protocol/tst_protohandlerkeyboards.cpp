/*
 * Checks how the two keyboard handlers turn the bytes of a configuration datagram into text values
 * and back. A test creates a handler with its device info, feeds it a datagram made of the common
 * block plus patched bytes, and reads the values, types and offsets. The write tests then edit
 * m_mapValues and call submitConfig, which puts the values back into m_baConfig, where the bytes
 * are compared. The datagram has to be loaded before an edit, because edits go on top of the
 * decoded values. The shared fields start at byte 70, the Merlin's serial settings at byte 84.
 */
#include "configdatagram.h"
#include "protohandlerkestrel.h"
#include "protohandlermerlin.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QtTest>

using namespace TestDatagram;

// Both keyboards share the bus address, alarm, joystick and redundancy fields.
class TstProtoHandlerKeyboards : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: the data slot fills a table
    // and the plain slot then runs once for each row. Both names of a pair must be changed
    // together.
    void keyboardFields_data();
    void keyboardFields();
    void keyboardWrite_data();
    void keyboardWrite();
    void merlinSerial_data();
    void merlinSerial();
    void merlinWrite_data();
    void merlinWrite();
    void foreignTypeIdIgnored_data();
    void foreignTypeIdIgnored();
    void options();

private:
    // A family other than ZIZ gives a Merlin, so a further family needs its own branch. The
    // handler gets the caller's QObject as parent, and callers delete nothing themselves.
    static ProtoHandlerBase* create(const QString& sFamily, QObject* pParent)
    {
        ProtoHandlerBase* pHandler = nullptr;
        if (sFamily == "ZIZ")
            pHandler = new ProtoHandlerKestrel(pParent);
        else
            pHandler = new ProtoHandlerMerlin(pParent);
        pHandler->setDeviceInfo("192.168.0.40", sFamily, "1", "2.00", "Desk", "Keyboard", "");
        return pHandler;
    }
    // The patches are pairs of offset and content appended to the common block, so a test names
    // just the bytes it cares about.
    static QByteArray datagram(const QByteArray& baTypeId, const QVector<Patch>& lstPatches)
    {
        return config(baTypeId, 100, commonBlock() + lstPatches);
    }
    // The sender address equals the one given to setDeviceInfo, so the address is no reason for a
    // datagram to be ignored.
    static void load(ProtoHandlerBase* pHandler, const QByteArray& data)
    {
        pHandler->processDatagram(data, QHostAddress("192.168.0.40"), 9000);
    }
};

// bytes70 covers three fields of one byte: the address at 70, the alarm at 71 and the joystick
// mode at 72. Alarm 0 is BEEPER, 1 DISABLED and 2 GONG; joystick 0 is PROPORTIONAL and 1 DIGITAL.
// So 03 02 01 reads as 3, GONG, DIGITAL.
void TstProtoHandlerKeyboards::keyboardFields_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("bytes70");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<int>>("types");

    // The order is address, alarm, joystick, redundancy address. The alarm and joystick fields
    // have different type numbers in the two families, and getOptions knows just the numbers of
    // its own family.
    const QList<int> lstKestrel = {130, 139, 138, 2};
    const QList<int> lstMerlin = {130, 137, 136, 2};
    for (const QString& sFamily : {QStringLiteral("ZIZ"), QStringLiteral("MRL")}) {
        const QList<int>& lstTypes = sFamily == "ZIZ" ? lstKestrel : lstMerlin;
        // addRow takes a printf format with plain char pointers, so this Latin-1 copy has to live
        // until the last row of the pass is added.
        const QByteArray baId = sFamily.toLatin1();
        QTest::addRow("%s 3 gong digital", baId.constData())
            << sFamily << bytes({0x03, 0x02, 0x01}) << QStringList{"3", "GONG", "DIGITAL", "10.0.0.4"} << lstTypes;
        QTest::addRow("%s 0 beeper proportional", baId.constData())
            << sFamily << bytes({0x00, 0x00, 0x00}) << QStringList{"0", "BEEPER", "PROPORTIONAL", "10.0.0.4"}
            << lstTypes;
        // The address byte is signed, so 0xff reads as -1 and not as 255. Alarm 7 and joystick 2
        // have no text; their keys still exist, with an empty value.
        QTest::addRow("%s signed address, unknown codes", baId.constData())
            << sFamily << bytes({0xff, 0x07, 0x02}) << QStringList{"-1", "", "", "10.0.0.4"} << lstTypes;
        QTest::addRow("%s disabled", baId.constData())
            << sFamily << bytes({0x1f, 0x01, 0x00}) << QStringList{"31", "DISABLED", "PROPORTIONAL", "10.0.0.4"}
            << lstTypes;
    }
}

// Keys, offsets, values and types are walked by one index, so the four lists must keep the same
// order. The redundancy address lies apart from the other fields, at bytes 76 to 79.
void TstProtoHandlerKeyboards::keyboardFields()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, bytes70);
    QFETCH(QStringList, values);
    QFETCH(QList<int>, types);

    QObject owner;
    ProtoHandlerBase* pHandler = create(family, &owner);
    load(pHandler, datagram(family.toLatin1(), {{70, bytes70}, {76, bytes({10, 0, 0, 4})}}));
    const QStringList lstKeys = {"25_DEVICE_ADDRESS", "26_ALARM_INDICATION", "27_JOYSTICK_MODE", "24_REDUNDANCY_IP"};
    const QList<int> lstOffsets = {70, 71, 72, 76};
    for (int i = 0; i < lstKeys.size(); ++i) {
        // The default text tells a missing key from one with an empty value, which is what an
        // unknown code must give.
        QCOMPARE(pHandler->m_mapValues.value(lstKeys.at(i), "<absent>"), values.at(i));
        QCOMPARE(pHandler->getType(lstKeys.at(i)), types.at(i));
        QCOMPARE(pHandler->m_mapOffsets.value(lstKeys.at(i)), lstOffsets.at(i));
    }
}

void TstProtoHandlerKeyboards::keyboardWrite_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("bytes70");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QByteArray>("written70");
    QTest::addColumn<bool>("changed");

    for (const QString& sFamily : {QStringLiteral("ZIZ"), QStringLiteral("MRL")}) {
        const QByteArray baId = sFamily.toLatin1();
        QTest::addRow("%s unchanged", baId.constData())
            << sFamily << bytes({0x03, 0x02, 0x01}) << QStringList{} << bytes({0x03, 0x02, 0x01}) << false;
        // Unknown codes are written back as 0, which the device sees as a change.
        QTest::addRow("%s unknown codes become 0", baId.constData())
            << sFamily << bytes({0x03, 0x07, 0x09}) << QStringList{} << bytes({0x03, 0x00, 0x00}) << true;
        QTest::addRow("%s address 31", baId.constData())
            << sFamily << bytes({0x03, 0x00, 0x00}) << QStringList{"25_DEVICE_ADDRESS", "31"}
            << bytes({0x1f, 0x00, 0x00}) << true;
        // 300 is 0x12c, and the single byte keeps 0x2c, which would read back as 44.
        QTest::addRow("%s address low 8 bits", baId.constData())
            << sFamily << bytes({0x03, 0x00, 0x00}) << QStringList{"25_DEVICE_ADDRESS", "300"}
            << bytes({0x2c, 0x00, 0x00}) << true;
        // Text that is no number is written as 0; the 3 that was read is not kept.
        QTest::addRow("%s address not a number", baId.constData())
            << sFamily << bytes({0x03, 0x00, 0x00}) << QStringList{"25_DEVICE_ADDRESS", "x"}
            << bytes({0x00, 0x00, 0x00}) << true;
        // -1 goes back as 0xff, so reading and writing agree on the sign and nothing counts as
        // changed.
        QTest::addRow("%s negative address round trip", baId.constData())
            << sFamily << bytes({0xff, 0x00, 0x00}) << QStringList{} << bytes({0xff, 0x00, 0x00}) << false;
        QTest::addRow("%s gong digital", baId.constData())
            << sFamily << bytes({0x03, 0x00, 0x00})
            << QStringList{"26_ALARM_INDICATION", "GONG", "27_JOYSTICK_MODE", "DIGITAL"} << bytes({0x03, 0x02, 0x01})
            << true;
        // DISABLED is written as 1 although it comes first in the option list, so the code must
        // not be taken from the position in that list.
        QTest::addRow("%s disabled", baId.constData())
            << sFamily << bytes({0x03, 0x02, 0x01})
            << QStringList{"26_ALARM_INDICATION", "DISABLED", "27_JOYSTICK_MODE", "PROPORTIONAL"}
            << bytes({0x03, 0x01, 0x00}) << true;
    }
}

void TstProtoHandlerKeyboards::keyboardWrite()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, bytes70);
    QFETCH(QStringList, edits);
    QFETCH(QByteArray, written70);
    QFETCH(bool, changed);

    QObject owner;
    ProtoHandlerBase* pHandler = create(family, &owner);
    // Bytes 84 to 89 give the Merlin a serial block it can decode: protocol 1, format 8N1 and
    // 0x0960, low byte first, for 2400. The literal is split because \x takes all hex digits that
    // follow, and the 8 would otherwise join the 01.
    load(pHandler, datagram(family.toLatin1(), {{70, bytes70},
                                                {84, QByteArray("\x01"
                                                                "8N1\x60\x09")}}));
    // Keys and values alternate in the list. Testing i + 1 keeps the value's index in range and
    // skips the loop for an empty list.
    for (int i = 0; i + 1 < edits.size(); i += 2)
        pHandler->m_mapValues[edits.at(i)] = edits.at(i + 1);
    // The result tells whether the rebuilt bytes differ from those received, so a row whose bytes
    // come back equal expects false.
    QCOMPARE(pHandler->submitConfig(nullptr, "192.168.0.40", true), changed);
    QCOMPARE(pHandler->m_baConfig.mid(70, 3).toHex(' '), written70.toHex(' '));
}

// The six bytes are one for the protocol, three format characters and the baud rate in two bytes,
// low byte first: 80 25 is 0x2580, or 9600. A literal with a zero byte in it needs the explicit
// length, since QByteArray otherwise stops at the first zero.
void TstProtoHandlerKeyboards::merlinSerial_data()
{
    QTest::addColumn<QByteArray>("bytes84");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("master 7E1 9600") << QByteArray("\x02"
                                                   "7E1\x80\x25")
                                     << QStringList{"SERIAL_MASTER", "7E1", "9600"};
    QTest::newRow("ethernet 8N1 2400") << QByteArray("\x00"
                                                     "8N1\x60\x09",
                                                     6)
                                       << QStringList{"ETHERNET", "8N1", "2400"};
    QTest::newRow("slave 19200") << QByteArray("\x01"
                                               "8E2\x00\x4b",
                                               6)
                                 << QStringList{"SERIAL_SLAVE", "8E2", "19200"};
    QTest::newRow("unknown protocol") << QByteArray("\x05"
                                                    "8N1\xc0\x12",
                                                    6)
                                      << QStringList{"", "8N1", "4800"};
    // The rate is read as a signed 16-bit number and shown as an unsigned 32-bit one: 0x8000 is
    // -32768, which becomes 4294967296 - 32768 = 4294934528.
    QTest::newRow("signed high byte") << QByteArray("\x00"
                                                    "8N1\x00\x80",
                                                    6)
                                      << QStringList{"ETHERNET", "8N1", "4294934528"};
}

void TstProtoHandlerKeyboards::merlinSerial()
{
    QFETCH(QByteArray, bytes84);
    QFETCH(QStringList, values);

    ProtoHandlerMerlin handler;
    handler.setDeviceInfo("192.168.0.40", "MRL", "1", "2.00", "Desk", "Merlin/PoE", "");
    load(&handler, datagram("MRL", {{84, bytes84}}));
    QCOMPARE(handler.m_mapValues.value("21_PROTOCOL", "<absent>"), values.at(0));
    QCOMPARE(handler.m_mapValues.value("23_UART_PARAMETER"), values.at(1));
    QCOMPARE(handler.m_mapValues.value("22_UART_BAUDRATE"), values.at(2));
    QCOMPARE(handler.getType("21_PROTOCOL"), 135);
    QCOMPARE(handler.getType("23_UART_PARAMETER"), 129);
    QCOMPARE(handler.getType("22_UART_BAUDRATE"), 134);
    QCOMPARE(handler.m_mapOffsets.value("21_PROTOCOL"), 84);
    QCOMPARE(handler.m_mapOffsets.value("23_UART_PARAMETER"), 85);
    QCOMPARE(handler.m_mapOffsets.value("22_UART_BAUDRATE"), 88);
    // Whatever was read goes back as it came.
    QVERIFY(!handler.submitConfig(nullptr, "192.168.0.40", true));
}

// Each row starts from protocol 5, format 7E1 and 9600 and makes one edit. The expected bytes
// cover the whole serial block, so a change to a field that was not edited shows up too.
void TstProtoHandlerKeyboards::merlinWrite_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QByteArray>("written84");

    QTest::newRow("19200") << QStringList{"22_UART_BAUDRATE", "19200"}
                           << QByteArray("\x05"
                                         "7E1\x00\x4b",
                                         6);
    // A rate that is no number becomes 0 instead of leaving 9600 in place.
    QTest::newRow("baud not a number") << QStringList{"22_UART_BAUDRATE", "fast"}
                                       << QByteArray("\x05"
                                                     "7E1\x00\x00",
                                                     6);
    QTest::newRow("master") << QStringList{"21_PROTOCOL", "SERIAL_MASTER"}
                            << QByteArray("\x02"
                                          "7E1\x80\x25");
    // A text without a code leaves the protocol byte at 5, unlike the alarm and joystick bytes,
    // which fall back to 0.
    QTest::newRow("unknown protocol text") << QStringList{"21_PROTOCOL", "USB"}
                                           << QByteArray("\x05"
                                                         "7E1\x80\x25");
    QTest::newRow("format") << QStringList{"23_UART_PARAMETER", "8N1"}
                            << QByteArray("\x05"
                                          "8N1\x80\x25");
    // A format shorter than three characters is filled up with zero bytes, so the E1 of the old
    // 7E1 does not remain behind the 8.
    QTest::newRow("format short padded") << QStringList{"23_UART_PARAMETER", "8"}
                                         << QByteArray("\x05"
                                                       "8\0\0\x80\x25",
                                                       6);
}

void TstProtoHandlerKeyboards::merlinWrite()
{
    QFETCH(QStringList, edits);
    QFETCH(QByteArray, written84);

    ProtoHandlerMerlin handler;
    handler.setDeviceInfo("192.168.0.40", "MRL", "1", "2.00", "Desk", "Merlin/PoE", "");
    load(&handler, datagram("MRL", {{84, QByteArray("\x05"
                                                    "7E1\x80\x25")}}));
    handler.m_mapValues[edits.at(0)] = edits.at(1);
    const QByteArray before = handler.m_baConfig;
    // The expected result follows from the row: true unless the edit leaves the six bytes as they
    // were, as the unknown protocol text does.
    QCOMPARE(handler.submitConfig(nullptr, "192.168.0.40", true), before.mid(84, 6) != written84);
    QCOMPARE(handler.m_baConfig.mid(84, 6).toHex(' '), written84.toHex(' '));
    // The serial block ends at byte 89, so the byte behind the rate has to stay zero.
    QCOMPARE(handler.m_baConfig.at(90), '\0');
}

// ZIY differs from ZIZ in one letter, so the whole ID has to match. The IDs are wrapped in
// QByteArray because Qt Test stores a plain literal as a QString, which would not fit the column.
void TstProtoHandlerKeyboards::foreignTypeIdIgnored_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("foreignId");
    QTest::newRow("Kestrel, the other keyboard") << "ZIZ" << QByteArray("MRL");
    QTest::newRow("Kestrel, a near miss") << "ZIZ" << QByteArray("ZIY");
    QTest::newRow("Merlin, the other keyboard") << "MRL" << QByteArray("ZIZ");
}

// A second device at the same address: its fields must neither show as this device's nor go
// back to this device with the next transfer.
void TstProtoHandlerKeyboards::foreignTypeIdIgnored()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, foreignId);
    QObject parent;
    ProtoHandlerBase* pHandler = create(family, &parent);
    const QByteArray own = datagram(family.toLatin1(), {{70, bytes({0x03, 0x02, 0x01})}, {84, bytes({0x01})}});
    load(pHandler, own);
    const QMap<QString, QString> mapValues = pHandler->m_mapValues;
    // The spy starts after the device's own datagram, so the count speaks for the foreign one
    // alone.
    QSignalSpy spyConfig(pHandler, &ProtoHandlerBase::newConfig);
    load(pHandler,
         datagram(foreignId, {{58, bytes({10, 9, 9, 9})}, {70, bytes({0x05, 0x01, 0x00})}, {84, bytes({0x02})}}));
    QCOMPARE(spyConfig.count(), 0);
    QCOMPARE(pHandler->m_baConfig, own);
    QCOMPARE(pHandler->m_mapValues, mapValues);
    // With no edit made and the device's own bytes still in place, there is nothing to transfer.
    QVERIFY(!pHandler->submitConfig(nullptr, "192.168.0.40", false));
}

void TstProtoHandlerKeyboards::options()
{
    ProtoHandlerKestrel kestrel;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(kestrel.getOptions(138), (QStringList{"PROPORTIONAL", "DIGITAL"}));
    QCOMPARE(kestrel.getOptions(139), (QStringList{"DISABLED", "BEEPER", "GONG"}));
    // An empty list means the type has no fixed choices for this handler. That holds for the
    // address, type 130, and for the Merlin's own numbers.
    for (int iType : {130, 129, 134, 135, 136, 137, 2})
        QVERIFY(kestrel.getOptions(iType).isEmpty());

    ProtoHandlerMerlin merlin;
    QCOMPARE(merlin.getOptions(134), (QStringList{"2400", "4800", "9600", "19200"}));
    QCOMPARE(merlin.getOptions(135), (QStringList{"ETHERNET", "SERIAL_SLAVE", "SERIAL_MASTER"}));
    QCOMPARE(merlin.getOptions(129), (QStringList{"8N1", "8E1", "8E2", "7N1", "7N2", "7E1", "7E2"}));
    QCOMPARE(merlin.getOptions(136), (QStringList{"PROPORTIONAL", "DIGITAL"}));
    QCOMPARE(merlin.getOptions(137), (QStringList{"DISABLED", "BEEPER", "GONG"}));
    for (int iType : {130, 138, 139, 2})
        QVERIFY(merlin.getOptions(iType).isEmpty());
}

// The class is declared in a source file, so the moc output has to be included below for its
// meta-object code to be compiled in.
QTEST_GUILESS_MAIN(TstProtoHandlerKeyboards)
#include "tst_protohandlerkeyboards.moc"

/*
 * Builds full configuration datagrams, cuts them short or follows them with junk, and checks what
 * a handler keeps. Each datagram goes through processDatagram(), after which the tests read the
 * handler's stored bytes and maps directly. Two tests also change m_mapValues, call submitConfig()
 * and compare the stored bytes with those sent. The rule under test is that a field's offset plus
 * its width may not exceed length - 3.
 */
#include "configdatagram.h"
#include "protohandlerbase.h"
#include "protohandlerfabr.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QtTest>

using namespace TestDatagram;

// Short and malformed configuration datagrams for every family: a field that does not lie
// wholly in front of the checksum bytes is absent and never written.
class TstProtocolBadInput : public QObject
{
    Q_OBJECT

private slots:
    void truncated_data();
    void truncated();
    void shortDatagramDropsStaleFields();
    void layout7FormatAtTheEdge();
    void garbageAfterConfig();

private:
    // Every byte of a full datagram set, so each field reads as something.
    static QByteArray fullDatagram(const QByteArray& baTypeId)
    {
        QVector<Patch> lstPatches = commonBlock();
        // The literal at 84 is in two pieces because a hex escape swallows the hex digits after
        // it: \x01 joined to 8E1 would read as one longer escape. It fills bytes 84 to 89, with
        // the format characters at 85 to 87.
        lstPatches << Patch{70, bytes({0x03, 0x02, 0x01})} << Patch{76, bytes({10, 0, 0, 4})} << Patch{81, bytes({0})}
                   << Patch{84, QByteArray("\x01"
                                           "8E1\x80\x25")}
                   << Patch{96, bytes({0x01, 0x85})} << Patch{98, bytes({0x21, 0x12})};
        return config(baTypeId, 110, lstPatches);
    }
    // Maps the type code the handler reports for a key to a width in bytes, so that truncated()
    // can tell where the field ends. An unlisted code counts as one byte, so a wider new type
    // needs its own case or the bounds check grows too weak.
    static int fieldWidth(const ProtoHandlerBase& handler, const QString& sKey)
    {
        const int iType = handler.getType(sKey);
        switch (iType) {
        case 1:
        case 2:
            return 4;
        case 3:
        case 134:
            return 2;
        case 4:
            return 6;
        case 5:
            return 24;
        case 129:
            return handler.m_sTypeId == "Quay" && handler.m_sHwVersion == "6" ? 1 : 3;
        default:
            return 1;
        }
    }
};

void TstProtocolBadInput::truncated_data()
{
    QTest::addColumn<QString>("typeId");
    QTest::addColumn<QString>("hwVersion");
    QTest::addColumn<int>("length");

    const QList<QPair<QString, QString>> lstFamilies = {{"Quay", "6"},   {"Quay", "7"}, {"MRL", "1"}, {"WXF", "2"},
                                                        {"Calder", "1"}, {"ZIZ", "1"},  {"DNM", "1"}};
    for (const auto& family : lstFamilies) {
        // Many lengths differ by one, to move the limit across a field's edge: a one-byte field at
        // 84 must be absent at length 87, where the limit is 84, and fits at 88.
        for (int iLength : {0,  3,  5,  6,  7,  9,  10, 23, 47, 50, 69, 70,  71,  72,  73,  75,
                            79, 82, 84, 85, 87, 88, 90, 91, 92, 93, 99, 100, 101, 102, 103, 110}) {
            QTest::addRow("%s.%s length %d", qPrintable(family.first), qPrintable(family.second), iLength)
                << family.first << family.second << iLength;
        }
    }
}

void TstProtocolBadInput::truncated()
{
    QFETCH(QString, typeId);
    QFETCH(QString, hwVersion);
    QFETCH(int, length);

    ProtoHandlerFabr factory;
    ProtoHandlerBase* pHandler = factory.createHandler("192.168.0.60", typeId, hwVersion, "1.0", "", typeId, "");
    QVERIFY(pHandler);
    // A good checksum where the type ID leaves room for one; shorter ones have none.
    QByteArray data = fullDatagram(typeId.toLatin1()).left(length);
    // The room is four bytes of start, the type ID, a separator and three bytes at the end. Quay
    // needs 12, so length 10 is dropped and 23 is stored.
    const bool bStored = length >= 8 + typeId.size();
    if (bStored)
        stampChecksum(data);
    pHandler->processDatagram(data, QHostAddress("192.168.0.60"), 9000);
    QCOMPARE(pHandler->m_baConfig, bStored ? data : QByteArray());
    for (auto it = pHandler->m_mapOffsets.constBegin(); it != pHandler->m_mapOffsets.constEnd(); ++it)
        QVERIFY2(it.value() + fieldWidth(*pHandler, it.key()) <= length - 3, qPrintable(it.key()));
    // The three maps must hold the same keys, or a value would lack the place or type needed to
    // write it.
    QCOMPARE(pHandler->m_mapValues.keys(), pHandler->m_mapOffsets.keys());
    QCOMPARE(pHandler->m_mapTypes.keys(), pHandler->m_mapOffsets.keys());

    // Edit everything that is there, then also keys the datagram does not carry.
    for (const QString& sKey : pHandler->m_mapValues.keys())
        pHandler->m_mapValues[sKey] = QStringLiteral("1.2.3.4:5:6");
    // Operator [] inserts a missing key, so submitConfig() also meets values that have no offset.
    for (const char* pKey : {"01_LOCAL_IP", "22_UART_BAUDRATE", "23_UART_PARAMETER", "24_REDUNDANCY_IP",
                             "20_REDUNDANCY_IP", "27_JOYSTICK_MODE", "99_MAC_ADDRESS"})
        pHandler->m_mapValues[pKey] = QStringLiteral("DIGITAL");
    pHandler->submitConfig(nullptr, "192.168.0.60", true);
    QCOMPARE(pHandler->m_baConfig.size(), bStored ? length : 0);
    if (bStored && length >= 7) {
        // Nothing but fields and the checksum may change; the final byte never.
        for (int iOffset : differences(data, pHandler->m_baConfig))
            QVERIFY2(iOffset < length - 1, qPrintable(QString::number(iOffset)));
        QVERIFY(pHandler->m_baConfig.startsWith(data.left(qMin(length - 3, 4 + typeId.size()))));
    }
}

void TstProtocolBadInput::shortDatagramDropsStaleFields()
{
    ProtoHandlerFabr factory;
    ProtoHandlerBase* pHandler = factory.createHandler("192.168.0.61", "Calder", "1", "1.0", "", "Calder", "");
    pHandler->processDatagram(fullDatagram("Calder"), QHostAddress("192.168.0.61"), 9000);
    QCOMPARE(pHandler->m_mapValues.size(), 8);
    QByteArray shortData = fullDatagram("Calder").left(60);
    stampChecksum(shortData);
    // Created after the full datagram, so the count covers the short one only.
    QSignalSpy spyConfig(pHandler, &ProtoHandlerBase::newConfig);
    pHandler->processDatagram(shortData, QHostAddress("192.168.0.61"), 9000);
    QCOMPARE(spyConfig.count(), 1);
    QCOMPARE(spyConfig.at(0).at(1).toBool(), true);
    // At 60 bytes a field must end by offset 57. The other five of the eight fields have to vanish
    // rather than keep values from the full datagram.
    QCOMPARE(pHandler->m_mapValues.keys(), (QStringList{"00_DESCRIPTION", "03_GATEWAY", "99_MAC_ADDRESS"}));
    QVERIFY(!pHandler->m_bReadOnly);
}

void TstProtocolBadInput::layout7FormatAtTheEdge()
{
    ProtoHandlerFabr factory;
    ProtoHandlerBase* pHandler = factory.createHandler("192.168.0.62", "Quay", "7", "1.0", "", "Quay", "");
    // Bytes 85 and 86 fit, 87 would be the first checksum byte.
    QByteArray data = fullDatagram("Quay").left(90);
    stampChecksum(data);
    pHandler->processDatagram(data, QHostAddress("192.168.0.62"), 9000);
    QCOMPARE(pHandler->m_baConfig, data);
    QVERIFY(!pHandler->m_mapValues.contains("23_UART_PARAMETER"));
    // This differs from the stored 8E1 in its first character, so even a partial write would show
    // at byte 85.
    pHandler->m_mapValues["23_UART_PARAMETER"] = "7E2";
    pHandler->submitConfig(nullptr, "192.168.0.62", true);
    QCOMPARE(pHandler->m_baConfig.mid(85, 2), data.mid(85, 2));
}

void TstProtocolBadInput::garbageAfterConfig()
{
    ProtoHandlerFabr factory;
    ProtoHandlerBase* pHandler = factory.createHandler("192.168.0.63", "MRL", "1", "1.0", "", "MRL", "");
    const QByteArray data = fullDatagram("MRL");
    pHandler->processDatagram(data, QHostAddress("192.168.0.63"), 9000);
    const QMap<QString, QString> mapValues = pHandler->m_mapValues;
    QSignalSpy spyConfig(pHandler, &ProtoHandlerBase::newConfig);
    // The lone zero byte is built with a count, since a plain literal would end there and repeat
    // the empty case.
    for (const QByteArray& baJunk : {QByteArray(), QByteArray(1, '\0'), QByteArray(100000, '\xff'),
                                     QByteArray("(CF:?)"), QByteArray("(C"), QByteArray("(ok")})
        pHandler->processDatagram(baJunk, QHostAddress("192.168.0.63"), 9000);
    QCOMPARE(spyConfig.count(), 0);
    QCOMPARE(pHandler->m_baConfig, data);
    QCOMPARE(pHandler->m_mapValues, mapValues);
}

QTEST_GUILESS_MAIN(TstProtocolBadInput)
#include "tst_protocolbadinput.moc"

/*
 * Reads and writes a serial gateway's protocol, baud rate and UART format, and on newer hardware
 * its redundancy server, in one of two byte layouts. isLayout7 picks the layout for both
 * readFamilyFields and updateFamilyFields, so the hardware version has to be known before either
 * runs and must not change between them. The baud rate sits in the high nibble of its byte, and
 * writing it leaves the low nibble as it was. Configuration requests go by IP address or, after a
 * broadcast answer, by hardware address.
 */
#include "protohandlerquay.h"

#include "datagrams.h"
#include "logcategories.h"
#include "protocolconstants.h"

#include <QDebug>

using namespace Protocol;

namespace {
constexpr int kOffsetRedundancy7 = 76;
constexpr int kOffsetUart7 = 85;
constexpr int kOffsetProtocol7 = 96;
constexpr int kOffsetBaud7 = 97;
// Layout 6 packs baud rate and UART format into this one byte, baud in the high nibble.
constexpr int kOffsetBaudUart6 = 76;
constexpr int kOffsetProtocol6 = 77;

// Index = baud nibble as read. Nibble 0 is old firmware's 2400; 2400 is always written as 1.
const QStringList kBaudByNibble = {QStringLiteral("2400"),  QStringLiteral("2400"),   QStringLiteral("4800"),
                                   QStringLiteral("9600"),  QStringLiteral("19200"),  QStringLiteral("38400"),
                                   QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("307200")};
// Starting at index 1 leaves out the extra 2400, so an option's index plus one is its nibble.
// kBaudByNibble must stay defined above these lists, because they are built from it at start-up in
// order of definition.
const QStringList kBaudOptions6 = kBaudByNibble.mid(1, 5);
const QStringList kBaudOptions7 = kBaudByNibble.mid(1, 8);
const QStringList kProtocolOptions = {QStringLiteral("DISABLED"), QStringLiteral("ORBEC"), QStringLiteral("ASHGROVE")};
} // namespace

ProtoHandlerQuay::ProtoHandlerQuay(QObject* pParent)
    : ProtoHandlerBase(QStringLiteral(":/Lorimet/Resources/quay.png"), pParent)
{
}

bool ProtoHandlerQuay::isLayout7() const
{
    // Text that is not a number converts to 0 and therefore selects the older layout.
    return m_sHwVersion.toInt() > 6;
}

void ProtoHandlerQuay::requestConfig(QUdpSocket* pSocket, const QString& sIp)
{
    const QString sHwAddr = m_mapInfo.value(InfoKey::HwAddress);
    // A gateway that last answered by broadcast may sit in another subnet: ask it by hardware address.
    if (!sHwAddr.isEmpty() && m_bViaBroadcast)
        sendDatagram(pSocket, QString::fromLatin1(kBroadcastAddress), configRequestByHwAddress(sHwAddr));
    else
        sendConfigRequest(pSocket, sIp);
}

QByteArray ProtoHandlerQuay::unwrapDatagram(const QByteArray& data, bool& bViaBroadcast) const
{
    const MarkerResult marked = removeMarkers(data);
    bViaBroadcast = marked.bViaBroadcast;
    return marked.baPayload;
}

void ProtoHandlerQuay::readFamilyFields(const QByteArray& data)
{
    if (isLayout7()) {
        readIpOptional(Key::RedundancyIp, data, kOffsetRedundancy7);
        readProtocol(data, kOffsetProtocol7);
        readBaudrate(data, kOffsetBaud7, Type::GatewayBaud7);
        readUartText(Key::UartParameter, data, kOffsetUart7);
    } else {
        readProtocol(data, kOffsetProtocol6);
        readBaudrate(data, kOffsetBaudUart6, Type::GatewayBaud6);
        readUart(Key::UartParameter, data, kOffsetBaudUart6);
    }
}

void ProtoHandlerQuay::updateFamilyFields()
{
    if (isLayout7()) {
        updateIp(Key::RedundancyIp);
        updateOption(Key::SerialProtocol, kProtocolOptions, kKeepByte);
        updateBaudrate(Type::GatewayBaud7);
        updateDataformatHw07(Key::UartParameter);
    } else {
        updateOption(Key::SerialProtocol, kProtocolOptions, kKeepByte);
        updateBaudrate(Type::GatewayBaud6);
        // Rewrites only the low nibble of the byte that now holds the baud nibble.
        updateUart(Key::UartParameter);
    }
}

void ProtoHandlerQuay::readProtocol(const QByteArray& data, int iOffset)
{
    if (!fieldInside(data, iOffset, 1))
        return dropField(Key::SerialProtocol);
    const quint8 iByte = byteAt(data, iOffset);
    // Bit 0 is tested first, so 0x03 reads as ORBEC; a byte with neither bit set, such as 0x04,
    // reads as DISABLED.
    const QString sValue = (iByte & 0x01)   ? kProtocolOptions.at(1)
                           : (iByte & 0x02) ? kProtocolOptions.at(2)
                                            : kProtocolOptions.at(0);
    setField(Key::SerialProtocol, Type::GatewayProtocol, iOffset, sValue);
}

void ProtoHandlerQuay::readBaudrate(const QByteArray& data, int iOffset, int iType)
{
    if (!fieldInside(data, iOffset, 1))
        return dropField(Key::UartBaudrate);
    const int iNibble = byteAt(data, iOffset) >> 4;
    // The limit follows the layout: nibble 6 is 57600 in layout 7 but yields an empty text in
    // layout 6. It also keeps the index inside the nine-entry table.
    const int iLastNibble = iType == Type::GatewayBaud7 ? 8 : 5;
    setField(Key::UartBaudrate, iType, iOffset, iNibble <= iLastNibble ? kBaudByNibble.at(iNibble) : QString());
}

void ProtoHandlerQuay::updateBaudrate(int iType)
{
    const int iOffset = writableOffset(Key::UartBaudrate, 1);
    if (iOffset < 0)
        return;
    const QStringList& lstOptions = iType == Type::GatewayBaud7 ? kBaudOptions7 : kBaudOptions6;
    const int iIndex = lstOptions.indexOf(m_mapValues.value(Key::UartBaudrate));
    // A rate outside the list (an unknown nibble read, a foreign file) keeps the device's nibble.
    if (iIndex < 0)
        return;
    // For 9600 the index is 2 and the nibble 3, so a byte of 0x21 becomes 0x31.
    const int iNibble = iIndex + 1;
    m_baConfig[iOffset] = char((iNibble << 4) | (byteAt(m_baConfig, iOffset) & 0x0F));
}

void ProtoHandlerQuay::updateDataformatHw07(const QString& sKey)
{
    // One of the two maps holding the key is enough to go on; with the key in neither, the call
    // ends without writing.
    if (!m_mapOffsets.contains(sKey) && !m_mapValues.contains(sKey)) {
        qCDebug(lcProtocol) << "EXCEPTION HANDLED:"
                            << "void ProtoHandlerQuay::updateDataformatHw07(QString key)";
        return;
    }
    updateUartText(sKey);
}

QStringList ProtoHandlerQuay::getOptions(int iType) const
{
    switch (iType) {
    case Type::GatewayBaud6:
        return kBaudOptions6;
    case Type::GatewayBaud7:
        return kBaudOptions7;
    case Type::Uart:
        return uartOptions();
    case Type::GatewayProtocol:
        return kProtocolOptions;
    default:
        return QStringList();
    }
}

#include "protohandlerquay.h"

#include "datagrams.h"
#include "logcategories.h"
#include "protocolconstants.h"

#include <QDebug>
#include <QHostAddress>

using namespace Protocol;

namespace {
constexpr int kOffsetRedundancy7 = 76;
constexpr int kOffsetUart7 = 85;
constexpr int kOffsetProtocol7 = 96;
constexpr int kOffsetBaud7 = 97;
constexpr int kOffsetBaudUart6 = 76;
constexpr int kOffsetProtocol6 = 77;
constexpr int kUartLength = 3;

// Index = baud nibble as read. Nibble 0 is old firmware's 2400; 2400 is always written as 1.
const QStringList kBaudByNibble = {QStringLiteral("2400"),  QStringLiteral("2400"),   QStringLiteral("4800"),
                                   QStringLiteral("9600"),  QStringLiteral("19200"),  QStringLiteral("38400"),
                                   QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("307200")};
const QStringList kBaudOptions6 = kBaudByNibble.mid(1, 5);
const QStringList kBaudOptions7 = kBaudByNibble.mid(1, 8);
const QStringList kUartOptions = {QStringLiteral("8N1"), QStringLiteral("8E1"), QStringLiteral("8E2"),
                                  QStringLiteral("7N1"), QStringLiteral("7N2"), QStringLiteral("7E1"),
                                  QStringLiteral("7E2")};
const QStringList kProtocolOptions = {QStringLiteral("DISABLED"), QStringLiteral("ORBEC"), QStringLiteral("ASHGROVE")};
} // namespace

ProtoHandlerQuay::ProtoHandlerQuay(QObject* pParent) : ProtoHandlerBase(pParent) {}

bool ProtoHandlerQuay::isLayout7() const
{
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

void ProtoHandlerQuay::processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort)
{
    Q_UNUSED(iPort)
    const MarkerResult marked = removeMarkers(data);
    const QByteArray& payload = marked.baPayload;
    if (acceptConfig(payload, sender)) {
        m_baConfig = payload;
        m_bViaBroadcast = marked.bViaBroadcast;
        readCommonBlock(payload);
        if (isLayout7()) {
            readIpOptional(Key::RedundancyIp, payload, kOffsetRedundancy7);
            readProtocol(payload, kOffsetProtocol7);
            readBaudrate(payload, kOffsetBaud7, Type::GatewayBaud7);
            if (fieldInside(payload, kOffsetUart7, kUartLength))
                setField(Key::UartParameter, Type::Uart, kOffsetUart7,
                         QString::fromLatin1(payload.constData() + kOffsetUart7, kUartLength));
            else
                dropField(Key::UartParameter);
        } else {
            readProtocol(payload, kOffsetProtocol6);
            readBaudrate(payload, kOffsetBaudUart6, Type::GatewayBaud6);
            readUart(Key::UartParameter, payload, kOffsetBaudUart6);
        }
        finishConfig(sender);
    }
    handleAck(payload);
}

void ProtoHandlerQuay::readProtocol(const QByteArray& data, int iOffset)
{
    if (!fieldInside(data, iOffset, 1))
        return dropField(Key::SerialProtocol);
    const quint8 iByte = byteAt(data, iOffset);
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
    const int iLastNibble = iType == Type::GatewayBaud7 ? 8 : 5;
    setField(Key::UartBaudrate, iType, iOffset, iNibble <= iLastNibble ? kBaudByNibble.at(iNibble) : QString());
}

void ProtoHandlerQuay::updateProtocol()
{
    const int iOffset = writableOffset(Key::SerialProtocol, 1);
    if (iOffset < 0)
        return;
    const int iCode = kProtocolOptions.indexOf(m_mapValues.value(Key::SerialProtocol));
    if (iCode >= 0)
        m_baConfig[iOffset] = char(iCode);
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
    const int iNibble = iIndex + 1;
    m_baConfig[iOffset] = char((iNibble << 4) | (byteAt(m_baConfig, iOffset) & 0x0F));
}

void ProtoHandlerQuay::updateDataformatHw07(const QString& sKey)
{
    if (!m_mapOffsets.contains(sKey) && !m_mapValues.contains(sKey)) {
        qCDebug(lcProtocol) << "EXCEPTION HANDLED:"
                            << "void ProtoHandlerQuay::updateDataformatHw07(QString key)";
        return;
    }
    const int iOffset = writableOffset(sKey, kUartLength);
    if (iOffset < 0)
        return;
    // A short value is padded with zero bytes rather than read past its end.
    const QByteArray baFormat = m_mapValues.value(sKey).left(kUartLength).toLatin1();
    for (int i = 0; i < kUartLength; ++i)
        m_baConfig[iOffset + i] = i < baFormat.size() ? baFormat.at(i) : '\0';
}

bool ProtoHandlerQuay::submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend)
{
    if (!hasConfig())
        return false;
    m_baConfigPrev = m_baConfig;
    updateCommonFront();
    if (isLayout7()) {
        updateIp(Key::RedundancyIp);
        updateProtocol();
        updateBaudrate(Type::GatewayBaud7);
        updateDataformatHw07(Key::UartParameter);
    } else {
        updateProtocol();
        updateBaudrate(Type::GatewayBaud6);
        // Rewrites only the low nibble of the byte that now holds the baud nibble.
        updateUart(Key::UartParameter);
    }
    updateCommonBack();
    return finishSubmit(pSocket, sIp, bSend);
}

QStringList ProtoHandlerQuay::getOptions(int iType) const
{
    switch (iType) {
    case Type::GatewayBaud6:
        return kBaudOptions6;
    case Type::GatewayBaud7:
        return kBaudOptions7;
    case Type::Uart:
        return kUartOptions;
    case Type::GatewayProtocol:
        return kProtocolOptions;
    default:
        return QStringList();
    }
}

void ProtoHandlerQuay::updateImage()
{
    m_sImage = QStringLiteral(":/Lorimet/Resources/quay.png");
}

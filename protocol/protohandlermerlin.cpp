#include "protohandlermerlin.h"

#include "protocolconstants.h"

#include <QHostAddress>

using namespace Protocol;

namespace {
constexpr int kOffsetProtocol = 84;
constexpr int kOffsetUart = 85;
constexpr int kOffsetBaudrate = 88;
constexpr int kUartLength = 3;
const QStringList kProtocolTexts = {QStringLiteral("ETHERNET"), QStringLiteral("SERIAL_SLAVE"),
                                    QStringLiteral("SERIAL_MASTER")};
} // namespace

ProtoHandlerMerlin::ProtoHandlerMerlin(QObject* pParent) : ProtoHandlerBase(pParent) {}

void ProtoHandlerMerlin::processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort)
{
    Q_UNUSED(iPort)
    if (acceptConfig(data, sender)) {
        m_baConfig = data;
        readCommonBlock(data);
        readKeyboardFields(data, Type::MerlinAlarm, Type::MerlinJoystick);
        if (fieldInside(data, kOffsetProtocol, 1))
            setField(Key::SerialProtocol, Type::MerlinProtocol, kOffsetProtocol,
                     kProtocolTexts.value(byteAt(data, kOffsetProtocol)));
        else
            dropField(Key::SerialProtocol);
        if (fieldInside(data, kOffsetBaudrate, 2)) {
            // The firmware treats the high byte as signed; the text keeps the 32-bit pattern it yields.
            const qint32 iRate = byteAt(data, kOffsetBaudrate) + 256 * qint8(data.at(kOffsetBaudrate + 1));
            setField(Key::UartBaudrate, Type::MerlinBaud, kOffsetBaudrate, QString::number(quint32(iRate)));
        } else {
            dropField(Key::UartBaudrate);
        }
        if (fieldInside(data, kOffsetUart, kUartLength))
            setField(Key::UartParameter, Type::Uart, kOffsetUart,
                     QString::fromLatin1(data.constData() + kOffsetUart, kUartLength));
        else
            dropField(Key::UartParameter);
        finishConfig(sender);
    }
    handleAck(data);
}

bool ProtoHandlerMerlin::submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend)
{
    if (!hasConfig())
        return false;
    m_baConfigPrev = m_baConfig;
    updateCommonFront();
    updateKeyboardFields();
    int iOffset = writableOffset(Key::SerialProtocol, 1);
    if (iOffset >= 0) {
        const int iCode = kProtocolTexts.indexOf(m_mapValues.value(Key::SerialProtocol));
        if (iCode >= 0)
            m_baConfig[iOffset] = char(iCode);
    }
    iOffset = writableOffset(Key::UartBaudrate, 2);
    if (iOffset >= 0) {
        const quint64 iRate = quint64(decimalValue(m_mapValues.value(Key::UartBaudrate)));
        m_baConfig[iOffset] = char(iRate & 0xFF);
        m_baConfig[iOffset + 1] = char((iRate >> 8) & 0xFF);
    }
    iOffset = writableOffset(Key::UartParameter, kUartLength);
    if (iOffset >= 0) {
        // A short value is padded with zero bytes rather than read past its end.
        const QByteArray baFormat = m_mapValues.value(Key::UartParameter).left(kUartLength).toLatin1();
        for (int i = 0; i < kUartLength; ++i)
            m_baConfig[iOffset + i] = i < baFormat.size() ? baFormat.at(i) : '\0';
    }
    updateCommonBack();
    return finishSubmit(pSocket, sIp, bSend);
}

QStringList ProtoHandlerMerlin::getOptions(int iType) const
{
    switch (iType) {
    case Type::MerlinBaud:
        return {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200")};
    case Type::MerlinProtocol:
        return kProtocolTexts;
    case Type::Uart:
        return {QStringLiteral("8N1"), QStringLiteral("8E1"), QStringLiteral("8E2"), QStringLiteral("7N1"),
                QStringLiteral("7N2"), QStringLiteral("7E1"), QStringLiteral("7E2")};
    case Type::MerlinJoystick:
        return {QStringLiteral("PROPORTIONAL"), QStringLiteral("DIGITAL")};
    case Type::MerlinAlarm:
        return {QStringLiteral("DISABLED"), QStringLiteral("BEEPER"), QStringLiteral("GONG")};
    default:
        return QStringList();
    }
}

void ProtoHandlerMerlin::updateImage()
{
    m_sImage = QStringLiteral(":/Lorimet/Resources/merlin.png");
}

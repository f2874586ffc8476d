/*
 * Extends the keyboard fields with the serial link: protocol, UART format and baud rate. Reading
 * and writing each run the keyboard part first and then handle these three fields, and getOptions
 * answers for their type codes and leaves the rest to the keyboard class.
 */
#include "protohandlermerlin.h"

#include "protocolconstants.h"

using namespace Protocol;

namespace {
constexpr int kOffsetProtocol = 84;
constexpr int kOffsetUart = 85;
constexpr int kOffsetBaudrate = 88;
const QStringList kProtocolTexts = {QStringLiteral("ETHERNET"), QStringLiteral("SERIAL_SLAVE"),
                                    QStringLiteral("SERIAL_MASTER")};
} // namespace

ProtoHandlerMerlin::ProtoHandlerMerlin(QObject* pParent)
    : ProtoHandlerKeyboard(QStringLiteral(":/Lorimet/Resources/merlin.png"), Type::MerlinAlarm, Type::MerlinJoystick,
                           pParent)
{
}

void ProtoHandlerMerlin::readFamilyFields(const QByteArray& data)
{
    // This override replaces the keyboard version, so without the call the address, alarm,
    // joystick and redundancy fields would not be read.
    ProtoHandlerKeyboard::readFamilyFields(data);
    readOption(Key::SerialProtocol, data, kOffsetProtocol, Type::MerlinProtocol, kProtocolTexts);
    if (fieldInside(data, kOffsetBaudrate, 2)) {
        // The firmware treats the high byte as signed; the text keeps the 32-bit pattern it yields.
        const qint32 iRate = byteAt(data, kOffsetBaudrate) + 256 * qint8(data.at(kOffsetBaudrate + 1));
        // Bytes 0x80 0x25 give 128 + 256 * 37 = 9600; bytes 0x00 0xFF give -256, stored as the
        // text 4294967040.
        setField(Key::UartBaudrate, Type::MerlinBaud, kOffsetBaudrate, QString::number(quint32(iRate)));
    } else {
        dropField(Key::UartBaudrate);
    }
    readUartText(Key::UartParameter, data, kOffsetUart);
}

void ProtoHandlerMerlin::updateFamilyFields()
{
    ProtoHandlerKeyboard::updateFamilyFields();
    updateOption(Key::SerialProtocol, kProtocolTexts, kKeepByte);
    // The rate itself, little-endian like a port.
    updatePort(Key::UartBaudrate);
    updateUartText(Key::UartParameter);
}

QStringList ProtoHandlerMerlin::getOptions(int iType) const
{
    switch (iType) {
    case Type::MerlinBaud:
        return {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200")};
    case Type::MerlinProtocol:
        return kProtocolTexts;
    case Type::Uart:
        return uartOptions();
    default:
        return ProtoHandlerKeyboard::getOptions(iType);
    }
}

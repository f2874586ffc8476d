/*
 * Reads the keyboard settings from fixed places in a configuration datagram and writes edited
 * values back into m_baConfig. The device address is dropped when the datagram is too short to
 * hold it. The alarm and joystick type codes given to the constructor tag the fields on reading
 * and select the choices that getOptions returns.
 */
#include "protohandlerkeyboard.h"

#include "protocolconstants.h"

using namespace Protocol;

namespace {
constexpr int kOffsetDeviceAddress = 70;
constexpr int kOffsetAlarm = 71;
constexpr int kOffsetJoystick = 72;
constexpr int kOffsetRedundancy = 76;
// Index = byte on the wire.
const QStringList kAlarmTexts = {QStringLiteral("BEEPER"), QStringLiteral("DISABLED"), QStringLiteral("GONG")};
const QStringList kJoystickTexts = {QStringLiteral("PROPORTIONAL"), QStringLiteral("DIGITAL")};
// The same texts in the order getOptions returns them; an index here is not a wire byte, since
// BEEPER is 1 in this list but 0 in kAlarmTexts.
const QStringList kAlarmOptions = {QStringLiteral("DISABLED"), QStringLiteral("BEEPER"), QStringLiteral("GONG")};
} // namespace

ProtoHandlerKeyboard::ProtoHandlerKeyboard(const QString& sPicture, int iAlarmType, int iJoystickType, QObject* pParent)
    : ProtoHandlerBase(sPicture, pParent), m_iAlarmType(iAlarmType), m_iJoystickType(iJoystickType)
{
}

QStringList ProtoHandlerKeyboard::getOptions(int iType) const
{
    if (iType == m_iJoystickType)
        return kJoystickTexts;
    if (iType == m_iAlarmType)
        return kAlarmOptions;
    return QStringList();
}

void ProtoHandlerKeyboard::readFamilyFields(const QByteArray& data)
{
    // The byte is read as signed, so 0xFF becomes -1; the mask in updateFamilyFields turns -1 back
    // into 0xFF.
    if (fieldInside(data, kOffsetDeviceAddress, 1))
        setField(Key::DeviceAddress, Type::DeviceAddress, kOffsetDeviceAddress,
                 QString::number(qint8(data.at(kOffsetDeviceAddress))));
    else
        dropField(Key::DeviceAddress);
    readOption(Key::AlarmIndication, data, kOffsetAlarm, m_iAlarmType, kAlarmTexts);
    readOption(Key::JoystickMode, data, kOffsetJoystick, m_iJoystickType, kJoystickTexts);
    readIpOptional(Key::RedundancyIp, data, kOffsetRedundancy);
}

void ProtoHandlerKeyboard::updateFamilyFields()
{
    const int iOffset = writableOffset(Key::DeviceAddress, 1);
    if (iOffset >= 0)
        m_baConfig[iOffset] = char(decimalValue(m_mapValues.value(Key::DeviceAddress)) & 0xFF);
    // Texts outside the tables go back as 0, whatever byte was read.
    updateOption(Key::JoystickMode, kJoystickTexts, 0);
    updateOption(Key::AlarmIndication, kAlarmTexts, 0);
    updateIp(Key::RedundancyIp);
}

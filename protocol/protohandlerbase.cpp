/*
 * Turns a device's configuration datagram into named text parameters and back into bytes. An
 * incoming datagram passes the type and checksum tests, is stored whole in m_baConfig and is then
 * read field by field into the value, type and offset maps. On submit the edited values are
 * written over the stored bytes at the remembered offsets, so bytes outside the fields and the
 * checksum go back as the device sent them. The checksum is set last because it covers the fields.
 * Without a stored configuration submitConfig changes nothing and returns false.
 */
#include "protohandlerbase.h"

#include "datagrams.h"
#include "logcategories.h"
#include "protocolconstants.h"

#include <QDebug>
#include <QHostAddress>
#include <QUdpSocket>

using namespace Protocol;

namespace {
constexpr int kUartTextLength = 3;
const QString kIdInDescription = QStringLiteral(")(ID:");

// First byte of the checksummed range: the one after the first ":".
int checksumStart(const QByteArray& data)
{
    // Without a colon indexOf gives -1, so the range then starts at byte 0.
    return data.indexOf(':') + 1;
}

// The checksum bytes must not overlap the header in front of the summed range.
bool checksumPresent(const QByteArray& data)
{
    // After "(CF:" the range starts at 4, so the shortest datagram that passes has 7 bytes; its
    // summed range is empty and gives 0.
    return data.size() >= kTrailerLength && data.size() - kTrailerLength >= checksumStart(data);
}

int checksumSum(const QByteArray& data)
{
    int iSum = 0;
    // Stops in front of the trailer: of 10 bytes beginning with "(CF:" it adds bytes 4 to 6,
    // leaving the checksum in 7 and 8 and the final byte in 9.
    for (int i = checksumStart(data); i <= data.size() - 4; ++i)
        iSum += quint8(data.at(i));
    return iSum;
}

bool checksumMatches(const QByteArray& data)
{
    if (!checksumPresent(data))
        return false;
    const int iSum = checksumSum(data);
    const int iSize = data.size();
    // The high byte comes first, unlike the numbers among the fields: a sum of 0x1234 is stored as
    // 0x12, 0x34. A sum above 0xFFFF is compared by its low 16 bits.
    return quint8(data.at(iSize - 2)) == (iSum & 0xFF) && quint8(data.at(iSize - 3)) == ((iSum >> 8) & 0xFF);
}
} // namespace

ProtoHandlerBase::ProtoHandlerBase(const QString& sPicture, QObject* pParent) : QObject(pParent), m_sPicture(sPicture)
{
}

ProtoHandlerBase::~ProtoHandlerBase() = default;

void ProtoHandlerBase::setDeviceInfo(const QString& sIp, const QString& sTypeId, const QString& sHwVer,
                                     const QString& sSwVer, const QString& sDescr, const QString& sTypeText,
                                     const QString& sHwAddr)
{
    m_sIp = sIp;
    m_sTypeId = sTypeId;
    m_sHwVersion = sHwVer;
    m_sSwVersion = sSwVer;
    QString sDescription = sDescr;
    // Some replies carry the start of a further identification inside the description.
    const int iCut = sDescription.indexOf(kIdInDescription);
    // The closing bracket goes too: "Hall 2)(ID:5" leaves "Hall 2".
    if (iCut >= 0)
        sDescription.truncate(iCut);
    m_sDescription = sDescription;
    m_sTypeText = sTypeText;
    m_mapInfo.insert(InfoKey::LocalIp, sIp);
    // The type ID is put in front: type "12" with hardware version "7" is listed as "12.7".
    m_mapInfo.insert(InfoKey::HwVersion, sTypeId + QLatin1Char('.') + sHwVer);
    m_mapInfo.insert(InfoKey::SwVersion, sSwVer);
    m_mapInfo.insert(InfoKey::Description, sDescription);
    m_mapInfo.insert(InfoKey::DeviceType, sTypeText);
    // An empty address leaves an entry from an earlier call in place.
    if (!sHwAddr.isEmpty())
        m_mapInfo.insert(InfoKey::HwAddress, sHwAddr);
    // Comes last so that an override can already go by the new type and versions.
    updateImage();
}

void ProtoHandlerBase::processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort)
{
    Q_UNUSED(iPort)
    bool bViaBroadcast = false;
    const QByteArray payload = unwrapDatagram(data, bViaBroadcast);
    if (acceptConfig(payload, sender)) {
        // Stored before finishConfig runs, because the checksum reported there is that of
        // m_baConfig, not of the payload.
        m_baConfig = payload;
        m_bViaBroadcast = bViaBroadcast;
        readCommonBlock(payload);
        readFamilyFields(payload);
        finishConfig(sender);
    }
    // Stands outside the branch, so a payload that acceptConfig turned down is still tested for an
    // acknowledgement.
    handleAck(payload);
}

// True means that the values give other bytes than the stored ones, not that a datagram went out.
// With bSend false a caller can ask this and m_baConfig ends as it was.
bool ProtoHandlerBase::submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend)
{
    if (!hasConfig())
        return false;
    // Serves the comparison and the undo in finishSubmit, and later restoreConfig.
    m_baConfigPrev = m_baConfig;
    updateCommonFront();
    updateFamilyFields();
    updateCommonBack();
    return finishSubmit(pSocket, sIp, bSend);
}

QStringList ProtoHandlerBase::getOptions(int iType) const
{
    Q_UNUSED(iType)
    return QStringList();
}

void ProtoHandlerBase::updateImage()
{
    m_sImage = m_sPicture;
}

QByteArray ProtoHandlerBase::unwrapDatagram(const QByteArray& data, bool& bViaBroadcast) const
{
    bViaBroadcast = false;
    return data;
}

void ProtoHandlerBase::readFamilyFields(const QByteArray& data)
{
    Q_UNUSED(data)
}

void ProtoHandlerBase::updateFamilyFields() {}

int ProtoHandlerBase::calcChecksum() const
{
    return checksumSum(m_baConfig);
}

bool ProtoHandlerBase::checkChecksum() const
{
    return checksumMatches(m_baConfig);
}

// Must follow the last change to the summed bytes. A datagram too short for a checksum is left
// untouched.
void ProtoHandlerBase::setChecksum()
{
    if (!checksumPresent(m_baConfig))
        return;
    const int iSum = calcChecksum();
    const int iSize = m_baConfig.size();
    m_baConfig[iSize - 3] = char((iSum >> 8) & 0xFF);
    m_baConfig[iSize - 2] = char(iSum & 0xFF);
}

// A key that was never read, or was dropped, gives Type::None.
int ProtoHandlerBase::getType(const QString& sKey) const
{
    return m_mapTypes.value(sKey, Type::None);
}

// The bytes return to their state before the last submitConfig, the values to those of the last
// accepted datagram. Nothing is sent; that is left to sendConfig.
void ProtoHandlerBase::restoreConfig()
{
    m_baConfig = m_baConfigPrev;
    m_mapValues = m_mapValuesRead;
}

bool ProtoHandlerBase::sendConfig(QUdpSocket* pSocket, const QString& sIp)
{
    if (!pSocket || m_baConfig.isEmpty())
        return false;
    // Success means the socket took the whole datagram. UDP confirms no delivery; the device's
    // answer arrives through handleAck.
    return pSocket->writeDatagram(m_baConfig, QHostAddress(sIp), kPort) == m_baConfig.size();
}

bool ProtoHandlerBase::fieldInside(const QByteArray& data, int iOffset, int iWidth)
{
    // In a datagram of 100 bytes the body ends before byte 97, so a field of two bytes fits up to
    // offset 95.
    return iOffset >= 0 && iWidth > 0 && iOffset + iWidth <= data.size() - kTrailerLength;
}

void ProtoHandlerBase::setField(const QString& sKey, int iType, int iOffset, const QString& sValue)
{
    m_mapValues.insert(sKey, sValue);
    setFieldType(sKey, iType, iOffset);
}

// Leaves the value alone, so the type or offset of a field already read can be changed.
void ProtoHandlerBase::setFieldType(const QString& sKey, int iType, int iOffset)
{
    m_mapTypes.insert(sKey, iType);
    m_mapOffsets.insert(sKey, iOffset);
}

// Clears what an earlier, longer datagram may have left under the key; a stale offset would
// otherwise let an update write there.
void ProtoHandlerBase::dropField(const QString& sKey)
{
    m_mapValues.remove(sKey);
    m_mapTypes.remove(sKey);
    m_mapOffsets.remove(sKey);
}

int ProtoHandlerBase::writableOffset(const QString& sKey, int iWidth) const
{
    const auto it = m_mapOffsets.constFind(sKey);
    // The width is tested against the datagram held now, since the offset may have been recorded
    // from another one.
    if (it == m_mapOffsets.constEnd() || !m_mapValues.contains(sKey) || !fieldInside(m_baConfig, *it, iWidth))
        return -1;
    return *it;
}

// Text that is not a whole decimal number counts as 0, as does one too large for 64 bits.
qint64 ProtoHandlerBase::decimalValue(const QString& sValue)
{
    bool bOk = false;
    const qint64 iValue = sValue.toLongLong(&bOk);
    return bOk ? iValue : 0;
}

// The caller must have checked that four bytes are there. The casts keep bytes above 127 positive:
// 0xC0 gives 192, not -64.
static QString ipText(const QByteArray& data, int iOffset)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(quint8(data.at(iOffset)))
        .arg(quint8(data.at(iOffset + 1)))
        .arg(quint8(data.at(iOffset + 2)))
        .arg(quint8(data.at(iOffset + 3)));
}

void ProtoHandlerBase::readIp(const QString& sKey, const QByteArray& data, int iOffset)
{
    if (!fieldInside(data, iOffset, kIpLength))
        return dropField(sKey);
    setField(sKey, Type::Ip, iOffset, ipText(data, iOffset));
}

void ProtoHandlerBase::readIpOptional(const QString& sKey, const QByteArray& data, int iOffset)
{
    if (!fieldInside(data, iOffset, kIpLength))
        return dropField(sKey);
    setField(sKey, Type::IpOptional, iOffset, ipText(data, iOffset));
}

void ProtoHandlerBase::readNumber(const QString& sKey, const QByteArray& data, int iOffset)
{
    if (!fieldInside(data, iOffset, kNumberLength))
        return dropField(sKey);
    // Low byte first: 0x28, 0x23 gives 40 + 256 * 35 = 9000.
    const int iValue = byteAt(data, iOffset) + 256 * byteAt(data, iOffset + 1);
    setField(sKey, Type::Number, iOffset, QString::number(iValue));
}

void ProtoHandlerBase::readMac(const QString& sKey, const QByteArray& data, int iOffset)
{
    if (!fieldInside(data, iOffset, kMacLength))
        return dropField(sKey);
    QStringList lstParts;
    // Padded to two digits, so a byte of 0x0A appears as "0A" and the text has six parts of equal
    // width.
    for (int i = 0; i < kMacLength; ++i)
        lstParts << QStringLiteral("%1").arg(byteAt(data, iOffset + i), 2, 16, QLatin1Char('0'));
    setField(sKey, Type::Mac, iOffset, lstParts.join(QLatin1Char(':')).toUpper());
}

void ProtoHandlerBase::readText(const QString& sKey, const QByteArray& data, int iOffset)
{
    if (!fieldInside(data, iOffset, kDescriptionLength))
        return dropField(sKey);
    const QByteArray baField = data.mid(iOffset, kDescriptionLength);
    // The text ends at the first zero byte; a description that fills all 24 bytes has none and is
    // taken whole.
    const int iEnd = baField.indexOf('\0');
    setField(sKey, Type::Text, iOffset, QString::fromLatin1(baField.constData(), iEnd < 0 ? baField.size() : iEnd));
}

void ProtoHandlerBase::readUart(const QString& sKey, const QByteArray& data, int iOffset)
{
    if (!fieldInside(data, iOffset, 1))
        return dropField(sKey);
    // Bit 0 selects eight data bits, bit 1 even parity, bit 2 odd parity and bit 3 two stop bits;
    // odd wins if both parity bits are set. 0x0B therefore reads as "8E2". The upper four bits are
    // not shown, and updateUart preserves them.
    const quint8 iByte = byteAt(data, iOffset);
    QString sValue;
    sValue += (iByte & 0x01) ? QLatin1Char('8') : QLatin1Char('7');
    sValue += (iByte & 0x04) ? QLatin1Char('O') : (iByte & 0x02) ? QLatin1Char('E') : QLatin1Char('N');
    sValue += (iByte & 0x08) ? QLatin1Char('2') : QLatin1Char('1');
    setField(sKey, Type::Uart, iOffset, sValue);
}

// The flag goes to m_bReadOnly and not into the maps, so it has no entry among the parameters. At
// offset 81 it needs a datagram of at least 85 bytes.
void ProtoHandlerBase::readReadOnly(const QString& sKey, const QByteArray& data, int iOffset)
{
    Q_UNUSED(sKey)
    // A datagram too short to carry the flag does not mark itself read-only.
    m_bReadOnly = fieldInside(data, iOffset, 1) && byteAt(data, iOffset) != 0;
}

void ProtoHandlerBase::updateIp(const QString& sKey)
{
    const int iOffset = writableOffset(sKey, kIpLength);
    if (iOffset < 0)
        return;
    const QStringList lstParts = m_mapValues.value(sKey).split(QLatin1Char('.'));
    // Fewer than four parts leave the old address standing, as nothing has been written yet; parts
    // after the fourth are ignored.
    if (lstParts.size() < kIpLength) {
        qCDebug(lcProtocol) << "EXCEPTION HANDLED: void ProtoHandlerBase::updateIp(QString key)";
        return;
    }
    for (int i = 0; i < kIpLength; ++i)
        m_baConfig[iOffset + i] = char(decimalValue(lstParts.at(i)) & 0xFF);
}

void ProtoHandlerBase::updateMac(const QString& sKey)
{
    const int iOffset = writableOffset(sKey, kMacLength);
    if (iOffset < 0)
        return;
    const QStringList lstParts = m_mapValues.value(sKey).split(QLatin1Char(':'));
    if (lstParts.size() < kMacLength) {
        qCDebug(lcProtocol) << "EXCEPTION HANDLED in void ProtoHandlerBase::updateMac( QString key )";
        return;
    }
    for (int i = 0; i < kMacLength; ++i) {
        bool bOk = false;
        // Parsed as hexadecimal, the form readMac produces; a part that does not parse is written
        // as 0.
        const qint64 iValue = lstParts.at(i).toLongLong(&bOk, 16);
        m_baConfig[iOffset + i] = char((bOk ? iValue : 0) & 0xFF);
    }
}

void ProtoHandlerBase::updatePort(const QString& sKey)
{
    const int iOffset = writableOffset(sKey, kNumberLength);
    if (iOffset < 0)
        return;
    // Taken as unsigned for the shift below. 9000 is 0x2328 and is written as 0x28, 0x23, the
    // order readNumber expects.
    const quint64 iValue = quint64(decimalValue(m_mapValues.value(sKey)));
    m_baConfig[iOffset] = char(iValue & 0xFF);
    m_baConfig[iOffset + 1] = char((iValue >> 8) & 0xFF);
}

void ProtoHandlerBase::updateText(const QString& sKey)
{
    const int iOffset = writableOffset(sKey, kDescriptionLength);
    if (iOffset < 0)
        return;
    const QString sValue = m_mapValues.value(sKey);
    // A text that is too long is not cut; the field keeps its old bytes.
    if (sValue.size() > kDescriptionLength)
        return;
    // Runs over the full width, so zero bytes replace the rest of a longer earlier text.
    for (int i = 0; i < kDescriptionLength; ++i) {
        char cByte = 0;
        if (i < sValue.size()) {
            const ushort iCode = sValue.at(i).unicode();
            // The devices show 0xA0 where the user typed a space.
            if (iCode == ' ')
                cByte = char(0xA0);
            else if (iCode <= 0xFF)
                cByte = char(iCode);
        }
        m_baConfig[iOffset + i] = cByte;
    }
}

void ProtoHandlerBase::updateUart(const QString& sKey)
{
    const int iOffset = writableOffset(sKey, 1);
    if (iOffset < 0)
        return;
    const QString sValue = m_mapValues.value(sKey);
    const QString sBits = sValue.mid(0, 1);
    const QString sParity = sValue.mid(1, 1);
    const QString sStop = sValue.mid(2, 1);
    // The inverse of readUart: "8E2" gives 0x01 + 0x02 + 0x08 = 0x0B. Text that is not recognized
    // leaves its bits clear, which stands for 7 data bits, no parity and one stop bit.
    int iLow = 0;
    if (sBits == QLatin1String("8"))
        iLow |= 0x01;
    if (sParity == QLatin1String("O"))
        iLow |= 0x04;
    else if (sParity == QLatin1String("E"))
        iLow |= 0x02;
    if (sStop == QLatin1String("2"))
        iLow |= 0x08;
    // Replaces the lower four bits alone: an old byte of 0x50 with "8E2" becomes 0x5B.
    m_baConfig[iOffset] = char((byteAt(m_baConfig, iOffset) & 0xF0) | iLow);
}

// A failure is logged but not returned, so callers cannot tell; sendConfig is the variant that
// reports it.
void ProtoHandlerBase::sendDatagram(QUdpSocket* pSocket, const QString& sIp, const QByteArray& data)
{
    if (!pSocket)
        return;
    if (pSocket->writeDatagram(data, QHostAddress(sIp), kPort) != data.size())
        qCWarning(lcProtocol) << "datagram to" << sIp << "not sent:" << pSocket->errorString();
}

void ProtoHandlerBase::requestConfig(QUdpSocket* pSocket, const QString& sIp)
{
    sendConfigRequest(pSocket, sIp);
}

// Separate from the virtual requestConfig, so that a handler overriding that one can still send
// the standard request.
void ProtoHandlerBase::sendConfigRequest(QUdpSocket* pSocket, const QString& sIp)
{
    sendDatagram(pSocket, sIp, configRequest());
}

bool ProtoHandlerBase::acceptConfig(const QByteArray& data, const QHostAddress& sender)
{
    if (!isConfigDatagram(data))
        return false;
    const QString sTypeId = configTypeId(data);
    // Tested before the checksum, so a configuration of another type raises no newConfig signal
    // even if it is damaged.
    if (sTypeId != m_sTypeId) {
        qCDebug(lcProtocol) << "configuration of type" << sTypeId << "ignored by the handler of" << m_sTypeId << m_sIp;
        return false;
    }
    if (!checksumMatches(data)) {
        // Taken in, its values would reach the device with the next transfer, under a good checksum.
        qCDebug(lcProtocol) << "configuration with a wrong checksum from" << m_sIp << "dropped";
        // The listener learns of the bad datagram, while the stored bytes and the maps stay as
        // they were.
        emit newConfig(senderText(sender), false);
        return false;
    }
    return true;
}

// Each reader checks its own range, so a short datagram yields the fields that fit. With 60 bytes
// the body ends before byte 57: description, MAC address and gateway are read, while the subnet
// mask, ending at 58, and the fields behind it are dropped.
void ProtoHandlerBase::readCommonBlock(const QByteArray& data)
{
    readReadOnly(Key::ReadOnly, data, Offset::ReadOnly);
    readText(Key::Description, data, Offset::Description);
    readIp(Key::Gateway, data, Offset::Gateway);
    readIp(Key::SubnetMask, data, Offset::SubnetMask);
    readIp(Key::LocalIp, data, Offset::LocalIp);
    readIp(Key::RemoteIp, data, Offset::RemoteIp);
    readNumber(Key::LocalPort, data, Offset::LocalPort);
    readNumber(Key::RemotePort, data, Offset::RemotePort);
    readMac(Key::MacAddress, data, Offset::MacAddress);
}

void ProtoHandlerBase::finishConfig(const QHostAddress& sender)
{
    // Taken after the family's fields, so restoreConfig brings those back too, and before the
    // signal, so a connected slot already finds the copy up to date.
    m_mapValuesRead = m_mapValues;
    emit newConfig(senderText(sender), checkChecksum());
}

void ProtoHandlerBase::handleAck(const QByteArray& data)
{
    if (isAckOk(data))
        emit writeConfigState(true);
    else if (isAckErr(data))
        emit writeConfigState(false);
}

// The read-only flag has no counterpart here; its byte goes back as received.
void ProtoHandlerBase::updateCommonFront()
{
    updateIp(Key::Gateway);
    updateIp(Key::SubnetMask);
    updateIp(Key::LocalIp);
    updateIp(Key::RemoteIp);
    updatePort(Key::LocalPort);
    updatePort(Key::RemotePort);
    updateText(Key::Description);
}

// Runs after the family's step, so the MAC address stands even if that step wrote to the same
// bytes.
void ProtoHandlerBase::updateCommonBack()
{
    updateMac(Key::MacAddress);
}

bool ProtoHandlerBase::finishSubmit(QUdpSocket* pSocket, const QString& sIp, bool bSend)
{
    // Set before the comparison: an accepted datagram had a good checksum, so unchanged fields
    // reproduce it and the bytes compare equal.
    setChecksum();
    m_sIp = sIp;
    const auto itDescription = m_mapValues.constFind(Key::Description);
    if (itDescription != m_mapValues.constEnd())
        m_sDescription = *itDescription;
    // Equal bytes mean there is nothing to transfer, so no datagram is sent even with bSend set.
    if (m_baConfig == m_baConfigPrev)
        return false;
    if (bSend)
        sendDatagram(pSocket, sIp, m_baConfig);
    else
        m_baConfig = m_baConfigPrev;
    return true;
}

void ProtoHandlerBase::readOption(const QString& sKey, const QByteArray& data, int iOffset, int iType,
                                  const QStringList& lstTexts)
{
    if (!fieldInside(data, iOffset, 1))
        return dropField(sKey);
    // QStringList::value returns an empty string for an index past the end, so an unlisted byte
    // needs no test of its own.
    setField(sKey, iType, iOffset, lstTexts.value(byteAt(data, iOffset)));
}

void ProtoHandlerBase::updateOption(const QString& sKey, const QStringList& lstTexts, int iUnknown)
{
    const int iOffset = writableOffset(sKey, 1);
    if (iOffset < 0)
        return;
    // The empty value of an unlisted byte is not found here unless the list holds an empty text.
    // With kKeepByte, a 9 read against seven texts thus survives an edit of other fields.
    const int iCode = lstTexts.indexOf(m_mapValues.value(sKey));
    if (iCode >= 0)
        m_baConfig[iOffset] = char(iCode);
    else if (iUnknown != kKeepByte)
        m_baConfig[iOffset] = char(iUnknown);
}

void ProtoHandlerBase::readUartText(const QString& sKey, const QByteArray& data, int iOffset)
{
    if (!fieldInside(data, iOffset, kUartTextLength))
        return dropField(sKey);
    // Shares Type::Uart with the one-byte form, so the type code does not tell which of the two a
    // device stores; the handler must pair this with updateUartText, not updateUart.
    setField(sKey, Type::Uart, iOffset, QString::fromLatin1(data.constData() + iOffset, kUartTextLength));
}

void ProtoHandlerBase::updateUartText(const QString& sKey)
{
    const int iOffset = writableOffset(sKey, kUartTextLength);
    if (iOffset < 0)
        return;
    // A short value is padded with zero bytes rather than read past its end.
    const QByteArray baFormat = m_mapValues.value(sKey).left(kUartTextLength).toLatin1();
    for (int i = 0; i < kUartTextLength; ++i)
        m_baConfig[iOffset + i] = i < baFormat.size() ? baFormat.at(i) : '\0';
}

// Not the full range of readUart: a byte of 0x05 reads as "8O1", which is not in this list.
const QStringList& ProtoHandlerBase::uartOptions()
{
    static const QStringList s_lstOptions = {QStringLiteral("8N1"), QStringLiteral("8E1"), QStringLiteral("8E2"),
                                             QStringLiteral("7N1"), QStringLiteral("7N2"), QStringLiteral("7E1"),
                                             QStringLiteral("7E2")};
    return s_lstOptions;
}

QString ProtoHandlerBase::senderText(const QHostAddress& sender)
{
    // A dual-stack socket reports IPv4 senders as ::ffff:a.b.c.d; the handler map uses a.b.c.d.
    bool bIsV4 = false;
    const quint32 iV4 = sender.toIPv4Address(&bIsV4);
    // An IPv4 sender is rebuilt from its 32-bit value, which drops the mapped prefix; a sender
    // without an IPv4 form keeps its own text.
    return bIsV4 ? QHostAddress(iV4).toString() : sender.toString();
}

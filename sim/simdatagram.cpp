/*
 * Builds the configuration datagrams of simulated devices from JSON descriptions and reads fields
 * back out of datagrams. build lays down the type, the common block and the family fields, then
 * the raw test bytes, and computes the checksum last because it covers what came before. A failing
 * step fills pError and ends the build, and the caller's array is written only on success. Of the
 * reading helpers, typeId and ipAt return an empty text where the data does not fit.
 */
#include "simdatagram.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A named value of a site file: a text from the table, or a plain number for odd bytes in tests.
bool lookup(const QJsonValue& value, const QStringList& lstNames, const QList<int>& lstCodes, int* pi)
{
    // A number is taken as it is, with no check against lstCodes; the callers cut it to a byte or
    // nibble when they store it.
    if (value.isDouble()) {
        *pi = value.toInt();
        return true;
    }
    // The text is upper-cased first, so the names in the table must be upper case to match:
    // INPUT_32x in a file is found as INPUT_32X.
    const int iIndex = lstNames.indexOf(value.toString().toUpper());
    if (iIndex < 0)
        return false;
    *pi = lstCodes.at(iIndex);
    return true;
}

bool namedByte(const QJsonObject& device, const QString& sKey, const QStringList& lstNames, const QList<int>& lstCodes,
               int iDefault, int* pi, QString* pError)
{
    if (!device.contains(sKey)) {
        *pi = iDefault;
        return true;
    }
    if (lookup(device.value(sKey), lstNames, lstCodes, pi))
        return true;
    *pError = QStringLiteral("%1: unknown value %2 (one of %3)")
                  .arg(sKey, device.value(sKey).toVariant().toString(), lstNames.join(QLatin1Char(',')));
    return false;
}

bool putUartText(QByteArray* pba, int iOffset, const QString& sUart, QString* pError)
{
    if (sUart.size() != 3) {
        *pError = QStringLiteral("uart: three characters, for example 8N1");
        return false;
    }
    const QByteArray ba = sUart.toLatin1();
    for (int i = 0; i < 3; ++i)
        (*pba)[iOffset + i] = ba.at(i);
    return true;
}

bool uartBits(const QString& sUart, int* pi, QString* pError)
{
    static const QRegularExpression re(QStringLiteral("^[78][NEO][12]$"));
    if (!re.match(sUart.toUpper()).hasMatch()) {
        *pError = QStringLiteral("uart: data bits 7/8, parity N/E/O, stop bits 1/2, for example 8N1");
        return false;
    }
    const QString s = sUart.toUpper();
    // 7 data bits, no parity and 1 stop bit are the zero states: 8N1 gives 0x01, 7E2 gives 0x02 +
    // 0x08 = 0x0A and 8O2 gives 0x0D.
    int i = 0;
    if (s.at(0) == QLatin1Char('8'))
        i |= 0x01;
    if (s.at(1) == QLatin1Char('E'))
        i |= 0x02;
    if (s.at(1) == QLatin1Char('O'))
        i |= 0x04;
    if (s.at(2) == QLatin1Char('2'))
        i |= 0x08;
    *pi = i;
    return true;
}

} // namespace

int SimDatagram::sum(const QByteArray& ba)
{
    // Summing starts after the first colon, or at 0 if there is none, since indexOf then gives -1.
    // The last three bytes stay out: two hold the checksum and the final one is not covered.
    const int iColon = ba.indexOf(':');
    int iSum = 0;
    for (int i = iColon + 1; i <= ba.size() - 4; ++i)
        iSum += static_cast<quint8>(ba.at(i));
    return iSum;
}

bool SimDatagram::checksumOk(const QByteArray& ba)
{
    if (ba.size() < 4)
        return false;
    const int iSum = sum(ba);
    // High byte first, and only the low 16 bits of the sum count: 0x12345 is stored as 0x23 0x45.
    return static_cast<quint8>(ba.at(ba.size() - 3)) == ((iSum >> 8) & 0xFF) &&
           static_cast<quint8>(ba.at(ba.size() - 2)) == (iSum & 0xFF);
}

void SimDatagram::setChecksum(QByteArray* pba)
{
    // The old checksum bytes are not summed, so they need no clearing first. The array must have
    // at least three bytes.
    const int iSum = sum(*pba);
    (*pba)[pba->size() - 3] = static_cast<char>((iSum >> 8) & 0xFF);
    (*pba)[pba->size() - 2] = static_cast<char>(iSum & 0xFF);
}

QString SimDatagram::typeId(const QByteArray& ba)
{
    if (!ba.startsWith("(CF:"))
        return QString();
    // The search begins behind the four-byte prefix: in "(CF:MRL;" the semicolon is at 7 and
    // mid(4, 3) gives MRL.
    const int iEnd = ba.indexOf(';', 4);
    return iEnd < 0 ? QString() : QString::fromLatin1(ba.mid(4, iEnd - 4));
}

QString SimDatagram::ipAt(const QByteArray& ba, int iOffset)
{
    if (ba.size() < iOffset + 4)
        return QString();
    QStringList lst;
    for (int i = 0; i < 4; ++i)
        lst << QString::number(static_cast<quint8>(ba.at(iOffset + i)));
    return lst.join(QLatin1Char('.'));
}

QString SimDatagram::description(const QByteArray& ba)
{
    QByteArray baText = ba.mid(OffDescription, iDescriptionWidth);
    const int iZero = baText.indexOf('\0');
    if (iZero >= 0)
        baText.truncate(iZero);
    // The application writes spaces as 0xA0; the device shows them as spaces again.
    baText.replace('\xA0', ' ');
    return QString::fromLatin1(baText);
}

int SimDatagram::prefixLength(const QByteArray& ba)
{
    const quint32 iMask = QHostAddress(ipAt(ba, OffMask)).toIPv4Address();
    int iPrefix = 0;
    // Counts the leading one bits: FF FF FC 00 gives 22. The count is accepted only if nothing is
    // left after shifting them out; FF 00 FF 00 stops at 8 with bits remaining and falls back to
    // 24.
    while (iPrefix < 32 && (iMask & (0x80000000u >> iPrefix)))
        ++iPrefix;
    // A mask with holes or none at all still leaves the device on a usable subnet.
    if (iPrefix == 0 || (iMask << iPrefix) != 0)
        return 24;
    return iPrefix;
}

bool SimDatagram::parseHex(const QString& s, QByteArray* pba)
{
    QString sHex = s;
    sHex.remove(QRegularExpression(QStringLiteral("[\\s:]")));
    static const QRegularExpression re(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    // Digits must come in whole pairs, and an empty text passes as zero bytes, so callers that
    // need a certain length check it themselves.
    if (!re.match(sHex).hasMatch())
        return false;
    *pba = QByteArray::fromHex(sHex.toLatin1());
    return true;
}

bool SimDatagram::putIp(QByteArray* pba, int iOffset, const QJsonValue& value, const QString& sDefault, QString* pError)
{
    // The default stands in only for a missing key; an explicit null or a number turns into an
    // empty text and fails below.
    const QString sIp = value.isUndefined() ? sDefault : value.toString();
    QHostAddress address;
    if (!address.setAddress(sIp) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        *pError = QStringLiteral("not an IPv4 address: %1").arg(sIp);
        return false;
    }
    const quint32 i = address.toIPv4Address();
    for (int iByte = 0; iByte < 4; ++iByte)
        (*pba)[iOffset + iByte] = static_cast<char>((i >> (24 - 8 * iByte)) & 0xFF);
    return true;
}

bool SimDatagram::build(const QJsonObject& device, QByteArray* pba, QString* pError)
{
    const QString sTypeId = device.value(QStringLiteral("type")).toString();
    const int iLength = device.value(QStringLiteral("length")).toInt(iDefaultLength);
    if (sTypeId.isEmpty() || sTypeId.contains(QLatin1Char(';')) || sTypeId.size() > 14) {
        *pError = QStringLiteral("type: 1 to 14 characters without ';'");
        return false;
    }
    if (iLength < iMinLength || iLength > 1400) {
        *pError = QStringLiteral("length: %1 to 1400").arg(iMinLength);
        return false;
    }
    QByteArray ba(iLength, '\0');
    const QByteArray baHead = "(CF:" + sTypeId.toLatin1() + ';';
    ba.replace(0, baHead.size(), baHead);

    QByteArray baDescription = device.value(QStringLiteral("description")).toString().toLatin1();
    if (baDescription.size() > iDescriptionWidth) {
        *pError = QStringLiteral("description: at most 24 characters");
        return false;
    }
    // The firmware keeps its spaces as 0xA0.
    baDescription.replace(' ', '\xA0');
    // Replacing as many bytes as are inserted keeps the length and all later offsets unchanged.
    ba.replace(OffDescription, baDescription.size(), baDescription);

    QByteArray baMac;
    if (!parseHex(device.value(QStringLiteral("mac")).toString(), &baMac) || baMac.size() != 6) {
        *pError = QStringLiteral("mac: six hex pairs, for example 00:1A:2B:3C:4D:5E");
        return false;
    }
    ba.replace(OffMac, 6, baMac);

    const QString sIp = device.value(QStringLiteral("ip")).toString();
    // ip has an empty default, so it is required, while the other three may be left out.
    if (!putIp(&ba, OffIp, device.value(QStringLiteral("ip")), QString(), pError) ||
        !putIp(&ba, OffMask, device.value(QStringLiteral("mask")), QStringLiteral("255.255.255.0"), pError) ||
        !putIp(&ba, OffGateway, device.value(QStringLiteral("gateway")), QStringLiteral("0.0.0.0"), pError) ||
        !putIp(&ba, OffRemoteIp, device.value(QStringLiteral("remoteIp")), QStringLiteral("0.0.0.0"), pError))
        return false;
    for (const auto& port : {qMakePair(int(OffLocalPort), QStringLiteral("localPort")),
                             qMakePair(int(OffRemotePort), QStringLiteral("remotePort"))}) {
        // Low byte first: the local default 4000 is 0x0FA0 and goes out as A0 0F, the remote
        // default 7000 is 0x1B58 and goes out as 58 1B.
        const int iPort = device.value(port.second).toInt(port.first == OffLocalPort ? 4000 : 7000);
        ba[port.first] = static_cast<char>(iPort & 0xFF);
        ba[port.first + 1] = static_cast<char>((iPort >> 8) & 0xFF);
    }
    ba[OffReadOnly] = device.value(QStringLiteral("readOnly")).toBool() ? 1 : 0;

    // Going through a variant lets hw be written as a number or as text; when missing it is 0,
    // which selects the older gateway layout.
    if (!putFamily(&ba, sTypeId, device.value(QStringLiteral("hw")).toVariant().toString().toInt(), device, pError))
        return false;

    // Raw bytes last, so a test can plant any value the named fields cannot express.
    const QJsonObject raw = device.value(QStringLiteral("bytes")).toObject();
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        bool bOk = false;
        const int iOffset = it.key().toInt(&bOk);
        QByteArray baRaw;
        // The limits protect the "(CF:" prefix and the last three bytes: with a length of 200,
        // bytes may be planted at 4 to 196, and the checksum goes to 197 and 198.
        if (!bOk || !parseHex(it.value().toString(), &baRaw) || iOffset < 4 || iOffset + baRaw.size() > iLength - 3) {
            *pError = QStringLiteral("bytes: offset %1 with hex bytes inside 4 .. length - 4").arg(it.key());
            return false;
        }
        ba.replace(iOffset, baRaw.size(), baRaw);
    }
    setChecksum(&ba);
    *pba = ba;
    return true;
}

// The offsets in here are plain numbers that must agree with the constants of the protocol
// handlers, for example 98 and 99 for the module bytes.
bool SimDatagram::putFamily(QByteArray* pba, const QString& sTypeId, int iHw, const QJsonObject& device,
                            QString* pError)
{
    QByteArray& ba = *pba;
    const auto put = [&ba](int iOffset, int iValue) { ba[iOffset] = static_cast<char>(iValue & 0xFF); };
    int i = 0;

    if (sTypeId == QLatin1String("WXF")) {
        if (!putIp(pba, 76, device.value(QStringLiteral("redundancyIp")), QStringLiteral("0.0.0.0"), pError))
            return false;
        const QJsonArray modules = device.value(QStringLiteral("modules")).toArray();
        // Slots missing from a short list stay 0, NONE, and entries past the fourth are ignored.
        int aiModule[4] = {0, 0, 0, 0};
        for (int iSlot = 0; iSlot < 4 && iSlot < modules.size(); ++iSlot) {
            if (!lookup(modules.at(iSlot),
                        {QStringLiteral("NONE"), QStringLiteral("INPUT_32X"), QStringLiteral("OUTPUT_8X")}, {0, 1, 2},
                        &aiModule[iSlot])) {
                *pError = QStringLiteral("modules: NONE, INPUT_32x, OUTPUT_8x or a nibble");
                return false;
            }
        }
        // Two slots per byte, the lower slot in the low nibble.
        put(98, (aiModule[0] & 0x0F) | ((aiModule[1] & 0x0F) << 4));
        put(99, (aiModule[2] & 0x0F) | ((aiModule[3] & 0x0F) << 4));
        return true;
    }

    if (sTypeId == QLatin1String("Quay")) {
        const QStringList lstProtocols = {QStringLiteral("DISABLED"), QStringLiteral("ORBEC"),
                                          QStringLiteral("ASHGROVE")};
        int iProtocol = 0;
        if (!namedByte(device, QStringLiteral("protocol"), lstProtocols, {0, 1, 2}, 1, &iProtocol, pError))
            return false;
        const int iBaud = device.value(QStringLiteral("baud")).toInt(9600);
        const QList<int> lstBauds = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 307200};
        // Position plus one is the baud nibble: 9600 gives 3, and a rate not listed gives 0, which
        // the range check below rejects.
        const int iBaudCode = lstBauds.indexOf(iBaud) + 1;
        const int iMaxCode = iHw > 6 ? 8 : 5;
        // An explicit baudCode skips the rate check, so a test can send a nibble that no rate has.
        if (!device.contains(QStringLiteral("baudCode")) && (iBaudCode < 1 || iBaudCode > iMaxCode)) {
            *pError = QStringLiteral("baud: %1 is not a rate of this hardware").arg(iBaud);
            return false;
        }
        const int iNibble = device.value(QStringLiteral("baudCode")).toInt(iBaudCode);
        const QString sUart = device.value(QStringLiteral("uart")).toString(QStringLiteral("8N1"));
        if (iHw > 6) {
            if (!putIp(pba, 76, device.value(QStringLiteral("redundancyIp")), QStringLiteral("0.0.0.0"), pError) ||
                !putUartText(pba, 85, sUart, pError))
                return false;
            put(96, iProtocol);
            put(97, (iNibble & 0x0F) << 4);
        } else {
            if (!uartBits(sUart, &i, pError))
                return false;
            // Rate and format share the byte: 9600 with 8N1 is 0x30 | 0x01 = 0x31.
            put(76, ((iNibble & 0x0F) << 4) | i);
            put(77, iProtocol);
        }
        return true;
    }

    if (sTypeId == QLatin1String("ZIZ") || sTypeId == QLatin1String("MRL")) {
        put(70, device.value(QStringLiteral("deviceAddress")).toInt(1));
        if (!namedByte(device, QStringLiteral("alarm"),
                       {QStringLiteral("BEEPER"), QStringLiteral("DISABLED"), QStringLiteral("GONG")}, {0, 1, 2}, 0, &i,
                       pError))
            return false;
        put(71, i);
        if (!namedByte(device, QStringLiteral("joystick"), {QStringLiteral("PROPORTIONAL"), QStringLiteral("DIGITAL")},
                       {0, 1}, 0, &i, pError))
            return false;
        put(72, i);
        if (!putIp(pba, 76, device.value(QStringLiteral("redundancyIp")), QStringLiteral("0.0.0.0"), pError))
            return false;
        if (sTypeId == QLatin1String("ZIZ"))
            return true;
        if (!namedByte(device, QStringLiteral("protocol"),
                       {QStringLiteral("ETHERNET"), QStringLiteral("SERIAL_SLAVE"), QStringLiteral("SERIAL_MASTER")},
                       {0, 1, 2}, 0, &i, pError))
            return false;
        put(84, i);
        if (!putUartText(pba, 85, device.value(QStringLiteral("uart")).toString(QStringLiteral("8N1")), pError))
            return false;
        // The PoE keyboard keeps the rate itself, low byte first.
        const int iBaud = device.value(QStringLiteral("baud")).toInt(9600);
        put(88, iBaud);
        // put keeps the low byte of what it gets, so 19200, which is 0x4B00, becomes 00 at 88 and
        // 4B at 89.
        put(89, iBaud >> 8);
        return true;
    }
    // The matrix switchers and unknown types carry the common block only.
    return true;
}

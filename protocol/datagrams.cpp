#include "datagrams.h"

#include "protocolconstants.h"

#include <QStringList>

namespace Protocol {

namespace {
// Length of the well-formed UTF-8 sequence that starts at p (iLeft bytes left), 0 when none does:
// no overlong forms, no surrogates, nothing beyond U+10FFFF.
int utf8SequenceLength(const uchar* p, int iLeft)
{
    int iLength = 0;
    uchar iLow = 0x80;
    uchar iHigh = 0xBF;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        iLength = 2;
    } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        iLength = 3;
        if (p[0] == 0xE0)
            iLow = 0xA0;
        else if (p[0] == 0xED)
            iHigh = 0x9F;
    } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        iLength = 4;
        if (p[0] == 0xF0)
            iLow = 0x90;
        else if (p[0] == 0xF4)
            iHigh = 0x8F;
    } else {
        return 0;
    }
    if (iLeft < iLength || p[1] < iLow || p[1] > iHigh)
        return 0;
    for (int i = 2; i < iLength; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return iLength;
}

// Walks the bytes as UTF-8. With bSpacesA0, a byte 0xA0 that stands alone (no part of a sequence)
// becomes a space: the firmware sends spaces so. False when any other byte is no valid UTF-8.
bool walkUtf8(QByteArray* pba, bool bSpacesA0)
{
    const int iSize = pba->size();
    bool bValid = true;
    for (int i = 0; i < iSize;) {
        const uchar c = uchar(pba->at(i));
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int iLength = utf8SequenceLength(reinterpret_cast<const uchar*>(pba->constData()) + i, iSize - i);
        if (iLength > 0) {
            i += iLength;
            continue;
        }
        if (bSpacesA0 && c == 0xA0)
            (*pba)[i] = ' ';
        else
            bValid = false;
        ++i;
    }
    return bValid;
}

QByteArray textBytes(const QByteArray& data)
{
    const int iEnd = data.indexOf('\0');
    return iEnd < 0 ? data : data.left(iEnd);
}

// The devices keep their descriptions in Latin-1: what is not valid UTF-8 is read as Latin-1.
QString decodeText(const QByteArray& baText, bool bValidUtf8)
{
    return bValidUtf8 ? QString::fromUtf8(baText) : QString::fromLatin1(baText);
}
} // namespace

MarkerResult removeMarkers(const QByteArray& data)
{
    // Markers are only honoured at the start: a user's description or a binary
    // field that happens to contain "(CB)" must not cost the payload its first bytes.
    MarkerResult result;
    result.baPayload = data;
    if (result.baPayload.startsWith(kMarkerBroadcast)) {
        result.baPayload.remove(0, kMarkerLength);
        result.bViaBroadcast = true;
    }
    if (result.baPayload.startsWith(kMarkerUnicast))
        result.baPayload.remove(0, kMarkerLength);
    if (result.baPayload.startsWith(kMarkerHwAddress))
        result.baPayload = result.baPayload.mid(kMarkerHwAddressLength);
    return result;
}

QString datagramText(const QByteArray& data)
{
    QByteArray baText = textBytes(data);
    const bool bValidUtf8 = walkUtf8(&baText, false);
    return decodeText(baText, bValidUtf8);
}

static bool startsWithQuery(const QByteArray& payload, const char* pStart)
{
    const int iLength = int(qstrlen(pStart));
    // The fifth byte must exist and must not turn the datagram into a request.
    return payload.size() > iLength && payload.startsWith(pStart) && payload.at(iLength) != '?';
}

bool isIdentificationPayload(const QByteArray& payload)
{
    return startsWithQuery(payload, kIdentificationStart);
}

bool parseIdentificationReply(const QByteArray& data, IdentificationReply* pReply)
{
    const MarkerResult marked = removeMarkers(data);
    if (!isIdentificationPayload(marked.baPayload))
        return false;
    QByteArray baText = textBytes(marked.baPayload);
    const bool bValidUtf8 = walkUtf8(&baText, true);
    if (!bValidUtf8) {
        // Latin-1 throughout: every 0xA0 is a character of its own, and so a space.
        baText.replace('\xA0', ' ');
    }
    QString sText = decodeText(baText, bValidUtf8).mid(int(qstrlen(kIdentificationStart)));
    sText.chop(1); // the closing character, whatever it is
    const QStringList lstFields = sText.split(QLatin1Char(';'));
    if (lstFields.size() != 4 && lstFields.size() != 5)
        return false;
    if (pReply) {
        pReply->sTypeId = lstFields.at(0);
        pReply->sHwVer = lstFields.at(1);
        pReply->sSwVer = lstFields.at(2);
        pReply->sDescr = lstFields.at(3);
        pReply->sHwAddr = lstFields.size() == 5 ? lstFields.at(4) : QString();
        pReply->bViaBroadcast = marked.bViaBroadcast;
    }
    return true;
}

bool isConfigDatagram(const QByteArray& payload)
{
    return startsWithQuery(payload, kConfigStart);
}

QString configTypeId(const QByteArray& payload)
{
    if (!isConfigDatagram(payload))
        return QString();
    return datagramText(payload).mid(int(qstrlen(kConfigStart))).section(QLatin1Char(';'), 0, 0);
}

bool isAckOk(const QByteArray& payload)
{
    return payload.startsWith(kAckOk);
}

bool isAckErr(const QByteArray& payload)
{
    return payload.startsWith(kAckErr);
}

bool isBareRefusal(const QByteArray& data)
{
    return data == kAckErr;
}

QByteArray identificationRequest()
{
    return QByteArray(kIdentificationRequest);
}

QByteArray identificationRequestBroadcast()
{
    return QByteArray(kIdentificationRequestBroadcast);
}

QByteArray identificationRequestUnicast()
{
    return QByteArray(kIdentificationRequestUnicast);
}

QByteArray configRequest()
{
    return QByteArray(kConfigRequest);
}

QByteArray configRequestByHwAddress(const QString& sHwAddr)
{
    return QByteArray(kMarkerHwAddress) + sHwAddr.toLatin1() + QByteArray(")") + QByteArray(kConfigRequest);
}

} // namespace Protocol

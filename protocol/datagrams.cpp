#include "datagrams.h"

#include "protocolconstants.h"

#include <QStringList>

namespace Protocol {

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
    const int iEnd = data.indexOf('\0');
    return QString::fromUtf8(data.constData(), iEnd < 0 ? data.size() : iEnd);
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
    QByteArray baPayload = marked.baPayload;
    baPayload.replace('\xA0', ' ');
    QString sText = datagramText(baPayload).mid(int(qstrlen(kIdentificationStart)));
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
    return data == QByteArray(kAckErr);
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

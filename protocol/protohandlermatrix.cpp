#include "protohandlermatrix.h"

#include "protocolconstants.h"

#include <QHostAddress>

using namespace Protocol;

ProtoHandlerMatrix::ProtoHandlerMatrix(const QString& sImage, QObject* pParent)
    : ProtoHandlerBase(pParent), m_sPicture(sImage)
{
}

void ProtoHandlerMatrix::processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort)
{
    Q_UNUSED(iPort)
    if (acceptConfig(data, sender)) {
        m_baConfig = data;
        readCommonBlock(data);
        finishConfig(sender);
    }
    handleAck(data);
}

bool ProtoHandlerMatrix::submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend)
{
    if (!hasConfig())
        return false;
    m_baConfigPrev = m_baConfig;
    updateCommonFront();
    updateCommonBack();
    return finishSubmit(pSocket, sIp, bSend);
}

QStringList ProtoHandlerMatrix::getOptions(int iType) const
{
    Q_UNUSED(iType)
    return QStringList();
}

void ProtoHandlerMatrix::updateImage()
{
    m_sImage = m_sPicture;
}

QString ProtoHandlerMatrix::formatSwVersion(const QString& sSwVer)
{
    if (sSwVer.size() != 8)
        return sSwVer;
    const QString sCode = sSwVer.right(2);
    QString sVariant;
    if (sCode == QLatin1String("ST"))
        sVariant = QStringLiteral("STD");
    else if (sCode == QLatin1String("KV"))
        sVariant = QStringLiteral("KORVAL");
    else if (sCode == QLatin1String("MD"))
        sVariant = QStringLiteral("MERIDO");
    return sSwVer.mid(0, 2) + QLatin1Char('.') + sSwVer.mid(2, 2) + QLatin1Char('.') + sSwVer.mid(4, 2) +
           QLatin1Char(' ') + sVariant;
}

void ProtoHandlerMatrix::setDeviceInfo(const QString& sIp, const QString& sTypeId, const QString& sHwVer,
                                       const QString& sSwVer, const QString& sDescr, const QString& sTypeText,
                                       const QString& sHwAddr)
{
    Q_UNUSED(sHwAddr)
    m_sIp = sIp;
    m_sTypeId = sTypeId;
    m_sHwVersion = sHwVer;
    m_sSwVersion = sSwVer;
    m_sDescription = sDescr;
    m_sTypeText = sTypeText;
    m_mapInfo.insert(InfoKey::LocalIp, sIp);
    m_mapInfo.insert(InfoKey::HwVersion, sTypeId + QLatin1Char('.') + sHwVer);
    m_mapInfo.insert(InfoKey::SwVersion, formatSwVersion(sSwVer));
    m_mapInfo.insert(InfoKey::Description, sDescr);
    m_mapInfo.insert(InfoKey::DeviceType, sTypeText);
    updateImage();
}

/*
 * Stores the identification data of a matrix switcher through the base class and then replaces the
 * description and software version with its own forms. formatSwVersion splits the packed version
 * into pairs and names the variant.
 */
#include "protohandlermatrix.h"

#include "protocolconstants.h"

using namespace Protocol;

ProtoHandlerMatrix::ProtoHandlerMatrix(const QString& sPicture, QObject* pParent) : ProtoHandlerBase(sPicture, pParent)
{
}

QString ProtoHandlerMatrix::formatSwVersion(const QString& sSwVer)
{
    if (sSwVer.size() != 8)
        return sSwVer;
    // The last two characters select the variant by exact, case-sensitive match: 040112MD becomes
    // 04.01.12 MERIDO.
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
    // The matrix firmware sends no hardware address and keeps its description whole.
    ProtoHandlerBase::setDeviceInfo(sIp, sTypeId, sHwVer, sSwVer, sDescr, sTypeText, QString());
    // These come after the base call so that whatever it stored for the same entries is replaced.
    m_sDescription = sDescr;
    m_mapInfo.insert(InfoKey::Description, sDescr);
    m_mapInfo.insert(InfoKey::SwVersion, formatSwVersion(sSwVer));
}

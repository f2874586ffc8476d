#include "protohandlerkestrel.h"

#include "protocolconstants.h"

#include <QHostAddress>

using namespace Protocol;

ProtoHandlerKestrel::ProtoHandlerKestrel(QObject* pParent) : ProtoHandlerBase(pParent) {}

void ProtoHandlerKestrel::processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort)
{
    Q_UNUSED(iPort)
    if (acceptConfig(data, sender)) {
        m_baConfig = data;
        readCommonBlock(data);
        readKeyboardFields(data, Type::KestrelAlarm, Type::KestrelJoystick);
        finishConfig(sender);
    }
    handleAck(data);
}

bool ProtoHandlerKestrel::submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend)
{
    if (!hasConfig())
        return false;
    m_baConfigPrev = m_baConfig;
    updateCommonFront();
    updateKeyboardFields();
    updateCommonBack();
    return finishSubmit(pSocket, sIp, bSend);
}

QStringList ProtoHandlerKestrel::getOptions(int iType) const
{
    switch (iType) {
    case Type::KestrelJoystick:
        return {QStringLiteral("PROPORTIONAL"), QStringLiteral("DIGITAL")};
    case Type::KestrelAlarm:
        return {QStringLiteral("DISABLED"), QStringLiteral("BEEPER"), QStringLiteral("GONG")};
    default:
        return QStringList();
    }
}

void ProtoHandlerKestrel::updateImage()
{
    m_sImage = QStringLiteral(":/Lorimet/Resources/kestrel.png");
}

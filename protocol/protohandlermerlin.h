#pragma once

#include "protohandlerbase.h"

// PoE keyboard: the joystick keyboard's fields plus its serial controller link.
class ProtoHandlerMerlin : public ProtoHandlerBase
{
    Q_OBJECT

public:
    explicit ProtoHandlerMerlin(QObject* pParent = nullptr);

    void processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort) override;
    bool submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend) override;
    QStringList getOptions(int iType) const override;
    void updateImage() override;
};

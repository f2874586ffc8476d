#pragma once

#include "protohandlerbase.h"

// Joystick keyboard: bus address, alarm signal, joystick mode and redundancy server.
class ProtoHandlerKestrel : public ProtoHandlerBase
{
    Q_OBJECT

public:
    explicit ProtoHandlerKestrel(QObject* pParent = nullptr);

    void processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort) override;
    bool submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend) override;
    QStringList getOptions(int iType) const override;
    void updateImage() override;
};

#pragma once

#include "protohandlerbase.h"

// LAN I/O box: redundancy server and the module kinds of its four slots.
class ProtoHandlerWexford : public ProtoHandlerBase
{
    Q_OBJECT

public:
    explicit ProtoHandlerWexford(QObject* pParent = nullptr);

    void processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort) override;
    bool submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend) override;
    QStringList getOptions(int iType) const override;
    void updateImage() override;
};

#pragma once

#include "protohandlerbase.h"

// Serial gateway. Hardware 7 and later moved the serial fields and added a
// redundancy server; the layout follows the hardware version of the identification.
class ProtoHandlerQuay : public ProtoHandlerBase
{
    Q_OBJECT

public:
    explicit ProtoHandlerQuay(QObject* pParent = nullptr);

    void requestConfig(QUdpSocket* pSocket, const QString& sIp) override;
    void processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort) override;
    bool submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend) override;
    QStringList getOptions(int iType) const override;
    void updateImage() override;

    bool isLayout7() const;
    void updateDataformatHw07(const QString& sKey);

private:
    void readProtocol(const QByteArray& data, int iOffset);
    void readBaudrate(const QByteArray& data, int iOffset, int iType);
    void updateProtocol();
    void updateBaudrate(int iType);
};

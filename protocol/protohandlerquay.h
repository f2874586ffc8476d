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
    QStringList getOptions(int iType) const override;

    bool isLayout7() const;
    void updateDataformatHw07(const QString& sKey);

protected:
    // Its configurations may come behind addressing markers.
    QByteArray unwrapDatagram(const QByteArray& data, bool& bViaBroadcast) const override;
    void readFamilyFields(const QByteArray& data) override;
    void updateFamilyFields() override;

private:
    void readProtocol(const QByteArray& data, int iOffset);
    void readBaudrate(const QByteArray& data, int iOffset, int iType);
    void updateBaudrate(int iType);
};

#pragma once

#include "protohandlerbase.h"

// Shared by the three matrix switchers: the common block only, and a software
// version that encodes the firmware variant.
class ProtoHandlerMatrix : public ProtoHandlerBase
{
    Q_OBJECT

public:
    void setDeviceInfo(const QString& sIp, const QString& sTypeId, const QString& sHwVer, const QString& sSwVer,
                       const QString& sDescr, const QString& sTypeText, const QString& sHwAddr) override;

    // "010203ST" -> "01.02.03 STD"; anything not eight characters long stays as it is.
    static QString formatSwVersion(const QString& sSwVer);

protected:
    ProtoHandlerMatrix(const QString& sPicture, QObject* pParent);
};

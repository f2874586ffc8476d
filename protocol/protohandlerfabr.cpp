/*
 * Builds the handler for an identified device: the type ID selects a registry entry, its pCreate
 * makes the object, and setDeviceInfo fills it before it is returned.
 */
#include "protohandlerfabr.h"

#include "devicetyperegistry.h"
#include "protohandlerbase.h"

ProtoHandlerFabr::ProtoHandlerFabr(QObject* pParent) : QObject(pParent) {}

ProtoHandlerBase* ProtoHandlerFabr::createHandler(const QString& sIp, const QString& sTypeId, const QString& sHwVer,
                                                  const QString& sSwVer, const QString& sDescr,
                                                  const QString& sTypeText, const QString& sHwAddr)
{
    const DeviceType* pType = DeviceTypeRegistry::find(sTypeId);
    // An unsupported type ID gives nullptr, which callers must check.
    if (!pType)
        return nullptr;
    ProtoHandlerBase* pHandler = pType->pCreate(this);
    pHandler->setDeviceInfo(sIp, sTypeId, sHwVer, sSwVer, sDescr, sTypeText, sHwAddr);
    return pHandler;
}

/*
 * Decides by elimination whether a stored datagram may replace the configuration a handler holds,
 * and returns the first obstacle found. Byte comparisons come first and decoding last, so each
 * later test can rely on the earlier ones having passed. The checksum and the MAC address are read
 * through throwaway handlers created from the registry, and the live handler is only read from.
 */
#include "restorecheck.h"

#include "backupfile.h"
#include "datagrams.h"
#include "devicetyperegistry.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"

#include <QHostAddress>

#include <memory>

namespace {
// A handler of the same family and versions that nobody listens to, so decoding a datagram
// changes neither the device's handler nor the window.
std::unique_ptr<ProtoHandlerBase> scratchHandler(const ProtoHandlerBase& handler)
{
    const DeviceType* pType = DeviceTypeRegistry::find(handler.m_sTypeId);
    // An ID the registry does not know gives null; check() and decode() both test for that before
    // using the result.
    if (!pType)
        return nullptr;
    std::unique_ptr<ProtoHandlerBase> pScratch(pType->pCreate(nullptr));
    // Only the identity is copied, not m_baConfig or the parameter maps, so what decode() returns
    // comes from the datagram it was given.
    pScratch->m_mapInfo = handler.m_mapInfo;
    pScratch->m_sIp = handler.m_sIp;
    pScratch->m_sTypeId = handler.m_sTypeId;
    pScratch->m_sTypeText = handler.m_sTypeText;
    pScratch->m_sDescription = handler.m_sDescription;
    pScratch->m_sHwVersion = handler.m_sHwVersion;
    pScratch->m_sSwVersion = handler.m_sSwVersion;
    return pScratch;
}
} // namespace

RestoreCheck::Verdict RestoreCheck::check(const QByteArray& baBackup, const ProtoHandlerBase& handler)
{
    if (baBackup == handler.m_baConfig)
        return Verdict::Identical;
    if (!Protocol::isConfigDatagram(baBackup))
        return Verdict::NoConfiguration;
    if (Protocol::configTypeId(baBackup) != handler.m_sTypeId)
        return Verdict::ForeignType;
    if (baBackup.size() != handler.m_baConfig.size())
        return Verdict::LengthDiffers;
    std::unique_ptr<ProtoHandlerBase> pScratch = scratchHandler(handler);
    // The type IDs matched, but a type without a registry entry cannot be decoded and is refused
    // like a foreign one.
    if (!pScratch)
        return Verdict::ForeignType;
    // checkChecksum() takes no argument, so the bytes have to be in place before the call.
    pScratch->m_baConfig = baBackup;
    if (!pScratch->checkChecksum())
        return Verdict::BadChecksum;
    // The datagram carries the MAC address; both sides read from their datagrams.
    const QString sKeyMac = QLatin1String(Protocol::Key::MacAddress);
    if (BackupFile::macDigits(decode(baBackup, handler).mapValues.value(sKeyMac)) !=
        BackupFile::macDigits(decode(handler.m_baConfig, handler).mapValues.value(sKeyMac)))
        return Verdict::ForeignMac;
    return Verdict::Restore;
}

RestoreCheck::Decoded RestoreCheck::decode(const QByteArray& baDatagram, const ProtoHandlerBase& handler)
{
    Decoded decoded;
    std::unique_ptr<ProtoHandlerBase> pScratch = scratchHandler(handler);
    if (!pScratch)
        return decoded;
    pScratch->processDatagram(baDatagram, QHostAddress(handler.m_sIp), Protocol::kPort);
    decoded.mapValues = pScratch->m_mapValues;
    decoded.mapTypes = pScratch->m_mapTypes;
    return decoded;
}

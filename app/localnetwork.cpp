/*
 * Finds this computer's IPv4 addresses, its broadcast addresses and whether an address lies in a
 * directly attached subnet. ipv4Entries() merges Qt's interface listing with the platform's into
 * one list, on which both public methods work. That list is built anew at every call, so changes
 * in the network show up without a restart, at the cost of a fresh query each time.
 */
#include "localnetwork.h"

#include "platformservices.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#include <algorithm>

namespace {
struct InterfaceEntry
{
    QHostAddress ip;
    int iPrefixLength = -1;
    QHostAddress broadcast;
    bool bUp = false;
    bool bLoopback = false;
    bool bHardwareAddress = false;
};

// Qt's listing first, in interface order; then what the platform lists beyond it (under Wine
// Qt's listing is empty, see PlatformServices::interfaceAddresses).
QList<InterfaceEntry> ipv4Entries()
{
    QList<InterfaceEntry> lstEntries;
    const QList<QNetworkInterface> lstInterfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : lstInterfaces) {
        const auto flags = interface.flags();
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            lstEntries.append({entry.ip(), entry.prefixLength(), entry.broadcast(),
                               flags.testFlag(QNetworkInterface::IsUp), flags.testFlag(QNetworkInterface::IsLoopBack),
                               interface.hardwareAddress() != QLatin1String("00:00:00:00:00:00")});
        }
    }
    for (const PlatformServices::InterfaceAddress& address : PlatformServices::interfaceAddresses()) {
        const QHostAddress ip(QString::fromStdString(address.sAddress));
        // Qt's entry wins when both listings have an address, so the platform's adds only those
        // still missing.
        const bool bListed = std::any_of(lstEntries.cbegin(), lstEntries.cend(),
                                         [&ip](const InterfaceEntry& entry) { return entry.ip == ip; });
        // The prefix check also keeps the shift below within 0 to 31 bits.
        if (bListed || ip.protocol() != QAbstractSocket::IPv4Protocol || address.iPrefixLength < 0 ||
            address.iPrefixLength > 32)
            continue;
        const quint32 iMask = address.iPrefixLength == 0 ? 0u : ~quint32(0) << (32 - address.iPrefixLength);
        lstEntries.append({ip, address.iPrefixLength, QHostAddress(ip.toIPv4Address() | ~iMask), address.bUp,
                           address.bLoopback, address.bHardwareAddress});
    }
    return lstEntries;
}
} // namespace

LocalNetwork::Interfaces LocalNetwork::interfaces()
{
    const QList<InterfaceEntry> lstEntries = ipv4Entries();
    Interfaces result;
    // The interfaces' own addresses first: the host name alone often resolves to loopback only
    // (127.0.1.1 on Debian), which would leave every datagram of our own unrecognised.
    QList<QHostAddress> lstAddresses;
    for (const InterfaceEntry& entry : lstEntries) {
        lstAddresses.append(entry.ip);
        // Own addresses are taken from every entry, broadcasts only from interfaces that are up,
        // not loopback and marked as having a hardware address.
        if (entry.bUp && !entry.bLoopback && entry.bHardwareAddress)
            result.lstBroadcasts.append(entry.broadcast.toString());
    }
    // This lookup blocks until the resolver answers; if it fails, the interface addresses still
    // stand.
    lstAddresses += QHostInfo::fromName(QHostInfo::localHostName()).addresses();
    for (const QHostAddress& address : qAsConst(lstAddresses)) {
        // Loopback and IPv6 addresses are dropped here, whichever source they came from.
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            result.lstOwn.append(address.toString());
    }
    // The host name usually repeats an interface address; the first occurrence stays, so the
    // interface order is kept.
    result.lstOwn.removeDuplicates();
    return result;
}

bool LocalNetwork::inOwnSubnet(const QHostAddress& address)
{
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    for (const InterfaceEntry& entry : ipv4Entries()) {
        if (entry.bUp && !entry.bLoopback && address.isInSubnet(entry.ip, entry.iPrefixLength))
            return true;
    }
    return false;
}

#include "localnetwork.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

QStringList LocalNetwork::ownAddresses()
{
    // The interfaces' own addresses first: the host name alone often resolves to loopback only
    // (127.0.1.1 on Debian), which would leave every datagram of our own unrecognised.
    QList<QHostAddress> lstAddresses = QNetworkInterface::allAddresses();
    lstAddresses += QHostInfo::fromName(QHostInfo::localHostName()).addresses();
    QStringList lstOwn;
    for (const QHostAddress& address : qAsConst(lstAddresses)) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            lstOwn.append(address.toString());
    }
    lstOwn.removeDuplicates();
    return lstOwn;
}

QStringList LocalNetwork::broadcastAddresses()
{
    QStringList lstBroadcasts;
    const QList<QNetworkInterface> lstInterfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : lstInterfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (interface.hardwareAddress() == QLatin1String("00:00:00:00:00:00"))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().toString().contains(QLatin1Char('.')))
                lstBroadcasts.append(entry.broadcast().toString());
        }
    }
    return lstBroadcasts;
}

bool LocalNetwork::inOwnSubnet(const QHostAddress& address)
{
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    const QList<QNetworkInterface> lstInterfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : lstInterfaces) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp) ||
            interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol &&
                address.isInSubnet(entry.ip(), entry.prefixLength()))
                return true;
        }
    }
    return false;
}

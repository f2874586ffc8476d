#pragma once

#include <QString>
#include <QStringList>

class QHostAddress;

// What the host's own IPv4 networks are: the addresses a datagram of our own comes from,
// the broadcast address of each network a search goes to, and whether a device lies in one.
class LocalNetwork
{
public:
    struct Interfaces
    {
        // The interfaces' IPv4 addresses and those the host name resolves to, loopback excluded.
        QStringList lstOwn;
        // One broadcast address per IPv4 network of an interface that is up, has a hardware
        // address and is no loopback, in interface order.
        QStringList lstBroadcasts;
    };
    // Both from one listing of the interfaces.
    static Interfaces interfaces();
    // Whether address lies inside the network of one of the host's IPv4 interface addresses.
    static bool inOwnSubnet(const QHostAddress& address);
};

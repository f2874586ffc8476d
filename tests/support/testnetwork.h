#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Tests that bind port 9000, send datagrams, run ping or construct the main
// window must run inside a private site made by scripts/site, never in the
// machine's own network namespace.
class TestNetwork
{
public:
    // Aborts the test program loudly when it is not inside a private site.
    static void requirePrivateSite();

    static QString siteName();        // LORIMET_SITE
    static QString appNamespace();    // where the test itself runs
    static QString deviceNamespace(); // the device side of the site
    static bool insidePrivateSite();

    // A command run on the device side of the site (ip, sysctl); true when it succeeded.
    static bool runOnDeviceSide(const QStringList& lstArguments);
    // The device side keeps its addresses (and answers ARP) but answers no echo request.
    static bool setDeviceSideSilent(bool bSilent);
    // One datagram from a socket bound to sSource (a loopback address standing for a foreign
    // device) to sDestination:iPort on the application host; true when it was sent whole.
    static bool sendDatagram(const QString& sSource, const QString& sDestination, quint16 iPort,
                             const QByteArray& baData);
    // Echo requests sent from this namespace so far, by command or socket alike; -1 when unknown.
    static qint64 echoRequestsSent();
    // Echo requests received in the network namespace of process iPid (Linux only); -1 when unknown.
    static qint64 echoRequestsReceived(qint64 iPid);
};

#include "testnetwork.h"

#include "simbrokerclient.h"

// Under Wine the test program runs on the site's application host, but its sockets live in its
// wineserver, and only the broker on that host's loopback can say which namespace that is.
bool TestNetwork::insidePrivateSite()
{
    return !appNamespace().isEmpty() && SimBrokerClient::ask(QStringLiteral("site")) == "site " + siteName().toUtf8();
}

bool TestNetwork::runOnDeviceSide(const QStringList& lstArguments)
{
    QString sLine = QStringLiteral("run");
    for (const QString& sArgument : lstArguments)
        sLine += QLatin1Char(' ') + SimBrokerClient::quoted(sArgument);
    return SimBrokerClient::ask(sLine) == "exit 0";
}

qint64 TestNetwork::echoRequestsSent()
{
    const QByteArray baAnswer = SimBrokerClient::ask(QStringLiteral("echoes"));
    bool bOk = false;
    const qint64 iSent = baAnswer.startsWith("echoes ") ? baAnswer.mid(7).toLongLong(&bOk) : -1;
    return bOk ? iSent : -1;
}

// Wine binds a UDP socket to the any-address whatever address it is given (and reports the given
// one), so its datagrams leave with the address the route picks: 127.0.0.2 would arrive as the
// site's own address. Windows keeps the bound address; the Linux side's socket does too.
bool TestNetwork::sendDatagram(const QString& sSource, const QString& sDestination, quint16 iPort,
                               const QByteArray& baData)
{
    return SimBrokerClient::ask(
               QStringLiteral("datagram %1 %2 %3 %4")
                   .arg(sSource, sDestination, QString::number(iPort), QString::fromLatin1(baData.toHex()))) ==
           "sent " + QByteArray::number(baData.size());
}

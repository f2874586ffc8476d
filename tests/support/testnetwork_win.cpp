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

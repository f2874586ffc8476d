#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

#include <memory>

// The Windows test programs' way to the Linux side of their site: tests/support/simbroker.py,
// which cmake/wine-run starts on the site's application host and names in LORIMET_SIM_BROKER.
// Under Wine a socket lives in the wineserver, so reaching the broker on loopback also shows
// that the wineserver runs in the site.
class SimBrokerClient
{
public:
    // A connection that has sent sLine; null when the broker cannot be reached.
    static std::unique_ptr<QTcpSocket> open(const QString& sLine);
    // One request, one answer line (without its line end); empty when there is none.
    static QByteArray ask(const QString& sLine, int iTimeoutMs = 15000);
    // A Windows path as the Linux side sees it (Wine's own mapping); empty when not under Wine.
    static QString unixPath(const QString& sPath);
    // A word for the request line that the broker splits like a shell.
    static QString quoted(const QString& sWord);
};

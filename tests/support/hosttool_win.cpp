/*
 * Hands the program and its arguments to the broker as one text line, then splits the reply into a
 * status line and the output.
 */
#include "hosttool.h"

#include "simbrokerclient.h"

#include <QTcpSocket>

#include <memory>

bool HostTool::run(const QString& sProgram, const QStringList& lstArgs, QString* psOut, QString* psError)
{
    // Each word is quoted by itself, so spaces survive: tool 'pdfinfo' 'my page.pdf'.
    QString sLine = QStringLiteral("tool ") + SimBrokerClient::quoted(sProgram);
    for (const QString& sArgument : lstArgs)
        sLine += QLatin1Char(' ') + SimBrokerClient::quoted(sArgument);
    const std::unique_ptr<QTcpSocket> pSocket = SimBrokerClient::open(sLine);
    if (!pSocket) {
        *psError = QStringLiteral("the site's broker (LORIMET_SIM_BROKER) cannot be reached");
        return false;
    }
    // "exit N", then the program's standard output until the broker closes.
    QByteArray baAnswer;
    // The 30 seconds limit each silence, not the whole run.
    while (pSocket->state() == QAbstractSocket::ConnectedState && pSocket->waitForReadyRead(30000))
        baAnswer += pSocket->readAll();
    // Fetches bytes still buffered when the connection closed.
    baAnswer += pSocket->readAll();
    // For "exit 0\nPages" iEnd is 6, so the output starts at 7.
    const int iEnd = baAnswer.indexOf('\n');
    if (baAnswer.left(iEnd) != "exit 0") {
        *psError = sProgram + QStringLiteral(" failed on the Linux side: ") + QString::fromUtf8(baAnswer.left(iEnd));
        return false;
    }
    *psOut = QString::fromUtf8(baAnswer.mid(iEnd + 1));
    return true;
}

QString HostTool::fileArgument(const QString& sPath)
{
    return SimBrokerClient::unixPath(sPath);
}

#include "testsite.h"

#include "simbrokerclient.h"

#include <winsock2.h>

#include <QElapsedTimer>
#include <QTcpSocket>

// The records carry the simulator's CLOCK_MONOTONIC. Wine's performance counter, which Qt's
// clocks read, runs at the same rate but from another origin: the broker gives the offset once.
namespace {
qint64 performanceMs()
{
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}
} // namespace

qint64 TestSite::monotonicMs()
{
    static const qint64 s_iOffset = [] {
        const qint64 iBefore = performanceMs();
        const QByteArray baAnswer = SimBrokerClient::ask(QStringLiteral("clock"));
        const qint64 iAfter = performanceMs();
        if (!baAnswer.startsWith("clock "))
            qFatal("the site's broker gives no clock");
        return baAnswer.mid(6).toLongLong() - (iBefore + iAfter) / 2;
    }();
    return performanceMs() + s_iOffset;
}

bool TestSite::launch(const QString& sSitePath)
{
    const QString sUnixSite = SimBrokerClient::unixPath(sSitePath);
    const QString sUnixRecord = SimBrokerClient::unixPath(recordPath());
    if (sUnixSite.isEmpty() || sUnixRecord.isEmpty()) {
        m_sError = QStringLiteral("not under Wine: no Unix path for the simulator's files");
        return false;
    }
    std::unique_ptr<QTcpSocket> pSocket =
        SimBrokerClient::open(QStringLiteral("start ") + SimBrokerClient::quoted(sUnixSite) + QLatin1Char(' ') +
                              SimBrokerClient::quoted(sUnixRecord));
    if (!pSocket) {
        m_sError = QStringLiteral("the site's broker (LORIMET_SIM_BROKER) cannot be reached");
        return false;
    }
    m_pChannel = std::move(pSocket);
    return true;
}

QString TestSite::channelError() const
{
    return QStringLiteral("see the simulator's standard error in the test's output");
}

bool TestSite::channelOpen() const
{
    auto* pSocket = static_cast<QTcpSocket*>(m_pChannel.get());
    // The broker closes its sending side when the simulator ends.
    return pSocket && pSocket->state() == QAbstractSocket::ConnectedState;
}

void TestSite::stop()
{
    auto* pSocket = static_cast<QTcpSocket*>(m_pChannel.get());
    if (!pSocket || pSocket->state() == QAbstractSocket::UnconnectedState)
        return;
    // The end of its input is the broker's sign to stop the simulator; the broker closes its
    // side once the simulator has ended, as the Linux side waits for the process.
    pSocket->flush();
    shutdown(static_cast<SOCKET>(pSocket->socketDescriptor()), SD_SEND);
    if (pSocket->state() != QAbstractSocket::UnconnectedState)
        pSocket->waitForDisconnected(8000);
    pSocket->abort();
}

bool TestSite::isRunning() const
{
    return channelOpen();
}

qint64 TestSite::processId() const
{
    return 0; // a Linux process the Windows side cannot name
}

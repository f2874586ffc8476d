/*
 * Runs the simulator as a QProcess inside the device namespace and serves as the Linux half of the
 * site. Its standard input and output are the channel, while standard error is kept apart for
 * error messages.
 */
#include "testsite.h"

#include "testnetwork.h"

#include <QProcess>

#include <time.h>

qint64 TestSite::monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 12 s and 345678901 ns give 12345 ms; the rest is cut off.
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool TestSite::launch(const QString& sSitePath)
{
    auto pProcess = std::make_unique<QProcess>();
    // ip netns exec replaces itself with the simulator, so the process id is the simulator's.
    pProcess->setProcessChannelMode(QProcess::SeparateChannels);
    pProcess->start(QStringLiteral("ip"),
                    {QStringLiteral("netns"), QStringLiteral("exec"), TestNetwork::deviceNamespace(), simulatorPath(),
                     QStringLiteral("--site"), sSitePath, QStringLiteral("--record"), recordPath()});
    if (!pProcess->waitForStarted(5000)) {
        m_sError = pProcess->errorString();
        return false;
    }
    // Only a started process becomes the channel, and nothing else is stored there, which the
    // static_casts below rely on.
    m_pChannel = std::move(pProcess);
    return true;
}

QString TestSite::channelError() const
{
    auto* pProcess = static_cast<QProcess*>(m_pChannel.get());
    return pProcess ? QString::fromLocal8Bit(pProcess->readAllStandardError()) : QString();
}

bool TestSite::channelOpen() const
{
    auto* pProcess = static_cast<QProcess*>(m_pChannel.get());
    return pProcess && pProcess->state() == QProcess::Running;
}

void TestSite::stop()
{
    auto* pProcess = static_cast<QProcess*>(m_pChannel.get());
    if (!pProcess || pProcess->state() == QProcess::NotRunning)
        return;
    // A polite request first, with 5 s to end; then kill. The ended process stays in m_pChannel,
    // so its error output can still be read.
    pProcess->terminate();
    if (!pProcess->waitForFinished(5000)) {
        pProcess->kill();
        pProcess->waitForFinished(2000);
    }
}

bool TestSite::isRunning() const
{
    return channelOpen();
}

qint64 TestSite::processId() const
{
    auto* pProcess = static_cast<QProcess*>(m_pChannel.get());
    return pProcess ? pProcess->processId() : 0;
}

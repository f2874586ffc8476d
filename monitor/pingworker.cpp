#include "pingworker.h"

#include "echoprober.h"
#include "exceptionlog.h"
#include "logcategories.h"
#include "platformservices.h"

#include <QMutexLocker>
#include <QStringList>
#include <QTimer>

namespace {
// Answers on a LAN come back within a millisecond or so; looking for them this often costs
// next to nothing and keeps each report close to its request.
constexpr int kCollectIntervalMs = 20;
} // namespace

PingWorker::PingWorker(int iPeriod, QObject* parent)
    : QObject(parent), m_iPeriod(iPeriod), m_pProber(std::make_unique<EchoProber>()), m_sProgram(QStringLiteral("ping"))
{
    if (!m_pProber->isOpen())
        m_pProber.reset();
    qCDebug(lcCore) << "ping monitor, period" << m_iPeriod << "ms," << (m_pProber ? "in-process echo" : "ping command");

    m_pCollectTimer = new QTimer(this);
    m_pCollectTimer->setInterval(kCollectIntervalMs);
    connect(m_pCollectTimer, &QTimer::timeout, this, &PingWorker::onCollectTimeout);

    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(false);
    connect(m_pTimer, &QTimer::timeout, this, &PingWorker::onTimeout);
    m_pTimer->start(m_iPeriod);
}

PingWorker::~PingWorker()
{
    // Runs on the worker's thread as it ends: no ping may outlive the worker.
    for (auto it = m_mapProcesses.cbegin(); it != m_mapProcesses.cend(); ++it) {
        QProcess* pProcess = it.key();
        disconnect(pProcess, nullptr, this, nullptr);
        pProcess->kill();
        pProcess->waitForFinished(1000);
    }
}

void PingWorker::setPingProgram(const QString& sProgram)
{
    m_sProgram = sProgram;
    m_pProber.reset();
    qCDebug(lcCore) << "ping monitor runs" << m_sProgram;
}

void PingWorker::stop()
{
    m_bStop = true;
}

void PingWorker::resetDevice(const QString& sIp)
{
    QMutexLocker locker(&m_mutex);
    m_mapDevices.insert(sIp, NotPinged);
}

void PingWorker::removeDevice(const QString& sIp)
{
    QMutexLocker locker(&m_mutex);
    m_mapDevices.remove(sIp);
}

QMap<QString, int> PingWorker::deviceStates() const
{
    QMutexLocker locker(&m_mutex);
    return m_mapDevices;
}

void PingWorker::onTimeout()
{
    try {
        tick();
    } catch (...) {
        ExceptionLog::writeError(QStringLiteral("OstlundWorker->prDeviceStates()"), QStringLiteral("EXCEPTION"));
    }
}

void PingWorker::tick()
{
    QStringList lstAddresses;
    {
        QMutexLocker locker(&m_mutex);
        lstAddresses = m_mapDevices.keys();
    }
    for (const QString& sIp : qAsConst(lstAddresses)) {
        if (m_bStop)
            return;
        if (sIp.isEmpty())
            continue;
        {
            // Checked and marked in one step: a device the window removed meanwhile is not
            // pinged, one whose answer is still out is not pinged twice.
            QMutexLocker locker(&m_mutex);
            const auto it = m_mapDevices.find(sIp);
            if (it == m_mapDevices.end() || it.value() == Running)
                continue;
            it.value() = Running;
        }
        if (!m_pProber) {
            startCommand(sIp);
        } else if (!m_pProber->send(sIp.toStdString(), kAnswerWaitMs)) {
            report(sIp, false);
        } else if (!m_pCollectTimer->isActive()) {
            m_pCollectTimer->start();
        }
    }
}

void PingWorker::startCommand(const QString& sIp)
{
    // A child of the worker, so that a ping still running when the monitor ends goes with it.
    auto* pProcess = new QProcess(this);
    m_mapProcesses.insert(pProcess, sIp);
    connect(pProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &PingWorker::onFinished);
    connect(pProcess, &QProcess::errorOccurred, this, &PingWorker::onErrorOccurred);
    QStringList lstArguments;
    for (const std::string& sArgument : PlatformServices::pingArguments(sIp.toStdString(), kAnswerWaitMs))
        lstArguments << QString::fromStdString(sArgument);
    pProcess->start(m_sProgram, lstArguments, QIODevice::ReadWrite);
}

void PingWorker::onFinished(int iExitCode, QProcess::ExitStatus exitStatus)
{
    Q_UNUSED(iExitCode)
    Q_UNUSED(exitStatus)
    auto* pProcess = qobject_cast<QProcess*>(sender());
    if (!pProcess || !m_mapProcesses.contains(pProcess))
        return;
    const QString sIp = m_mapProcesses.take(pProcess);
    const QByteArray baOutput = pProcess->readAllStandardOutput();
    const QString sOutput = QString::fromUtf8(baOutput.constData());
    pProcess->deleteLater();
    report(sIp, PlatformServices::pingSucceeded(sOutput.toStdString()));
}

void PingWorker::onErrorOccurred(QProcess::ProcessError p)
{
    // Every other error is followed by finished. A ping that never started would otherwise
    // leave its device marked as running, and never pinged again.
    if (p != QProcess::FailedToStart)
        return;
    auto* pProcess = qobject_cast<QProcess*>(sender());
    if (!pProcess || !m_mapProcesses.contains(pProcess))
        return;
    const QString sIp = m_mapProcesses.take(pProcess);
    pProcess->deleteLater();
    report(sIp, false);
}

void PingWorker::onCollectTimeout()
{
    for (const EchoProber::Result& result : m_pProber->collect())
        report(QString::fromStdString(result.sAddress), result.bAnswered);
    if (!m_pProber->hasPending())
        m_pCollectTimer->stop();
}

void PingWorker::report(const QString& sIp, bool bAnswered)
{
    {
        // Inserted again if the window removed the address while its ping ran.
        QMutexLocker locker(&m_mutex);
        m_mapDevices.insert(sIp, bAnswered ? Answered : NotAnswered);
    }
    emit deviceStateChanged(sIp, bAnswered);
}

#include "pingworker.h"

#include "echoprober.h"
#include "exceptionlog.h"
#include "globaldata.h"
#include "logcategories.h"
#include "pingcommand.h"
#include "platformservices.h"
#include "spawnedprocess.h"

#include <QMutexLocker>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace {
// Answers on a LAN come back within a millisecond or so; looking for them this often costs
// next to nothing and keeps each report close to its request.
constexpr int kCollectIntervalMs = 20;
} // namespace

PingWorker::PingWorker(int iPeriod, QObject* parent)
    : QObject(parent), m_iPeriod(iPeriod > 0 ? iPeriod : kDefaultPeriodMs), m_pProber(std::make_unique<EchoProber>())
{
    // The period is guarded above: a timer of 0 ms would fire on every turn of the thread's
    // loop, a core spent on nothing.
    if (!m_pProber->isOpen()) {
        m_pProber.reset();
        // Forking this process once per device and period costs more than the pings: where the
        // system refuses the in-process echo, one fping per period asks every device.
        m_sProgram = QStandardPaths::findExecutable(QStringLiteral("fping"));
        m_path = m_sProgram.isEmpty() ? Path::Command : Path::Sweep;
        if (m_sProgram.isEmpty())
            m_sProgram = QStringLiteral("ping");
    }
    qCDebug(lcCore) << pathDescription();
    GlobalData::log(QStringLiteral(">>INFO: ") + pathDescription());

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
    const QList<QProcess*> lstProcesses = m_mapProcesses.keys();
    for (QProcess* pProcess : lstProcesses) {
        disconnect(pProcess, nullptr, this, nullptr);
        pProcess->kill();
        pProcess->waitForFinished(1000);
    }
    // A running fping is killed by its own object, a child of this one.
    for (SpawnedProcess* pProcess : m_mapSweeps.keys())
        disconnect(pProcess, nullptr, this, nullptr);
}

QString PingWorker::pathDescription() const
{
    const QString sPeriod = QStringLiteral(", period %1 ms.").arg(m_iPeriod);
    if (m_path == Path::InProcessEcho)
        return QStringLiteral("ping monitor: in-process echo") + sPeriod;
    // The one setting that gives the fast path back, for whoever reads the log.
    return QStringLiteral("ping monitor: no in-process echo (on Linux net.ipv4.ping_group_range excludes this "
                          "user's groups), one %1 per %2")
               .arg(m_sProgram, m_path == Path::Sweep ? QStringLiteral("period for all devices")
                                                      : QStringLiteral("device and period")) +
           sPeriod;
}

void PingWorker::setPingProgram(const QString& sProgram)
{
    m_sProgram = sProgram;
    m_path = Path::Command;
    m_pProber.reset();
    qCDebug(lcCore) << pathDescription();
}

void PingWorker::setSweepProgram(const QString& sProgram)
{
    m_sProgram = sProgram;
    m_path = Path::Sweep;
    m_pProber.reset();
    qCDebug(lcCore) << pathDescription();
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
    QStringList lstSweep;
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
        switch (m_path) {
        case Path::Sweep:
            lstSweep << sIp;
            break;
        case Path::Command:
            startCommand(sIp);
            break;
        case Path::InProcessEcho:
            if (!m_pProber->send(sIp.toStdString(), kAnswerWaitMs))
                report(sIp, false);
            else if (!m_pCollectTimer->isActive())
                m_pCollectTimer->start();
            break;
        }
    }
    if (!lstSweep.isEmpty())
        startSweep(lstSweep);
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

void PingWorker::startSweep(const QStringList& lstAddresses)
{
    auto* pProcess = new SpawnedProcess(this);
    m_mapSweeps.insert(pProcess, QSet<QString>(lstAddresses.cbegin(), lstAddresses.cend()));
    connect(pProcess, &SpawnedProcess::linesReady, this, &PingWorker::onSweepOutput);
    connect(pProcess, &SpawnedProcess::finished, this, &PingWorker::onSweepFinished);
    QStringList lstArguments;
    for (const std::string& sArgument : PingCommand::fpingArguments(kAnswerWaitMs, kSweepIntervalUs))
        lstArguments << QString::fromStdString(sArgument);
    // The addresses on standard input: a site of thousands would not fit every command line.
    // Its complaints about single addresses ("ICMP Host Unreachable from ...") go nowhere: only
    // an address reported alive counts as answered.
    if (!pProcess->start(m_sProgram, lstArguments, lstAddresses.join(QLatin1Char('\n')).toLatin1() + '\n'))
        endSweep(pProcess);
}

void PingWorker::onSweepOutput()
{
    auto* pProcess = qobject_cast<SpawnedProcess*>(sender());
    const auto it = m_mapSweeps.find(pProcess);
    if (!pProcess || it == m_mapSweeps.end())
        return;
    // Each address is reported as its line comes, not when the slowest one has timed out.
    const QByteArray baLines = pProcess->takeLines();
    QVector<QPair<QString, bool>> vecResults;
    int iFrom = 0;
    while (iFrom < baLines.size()) {
        int iEnd = baLines.indexOf('\n', iFrom);
        if (iEnd < 0)
            iEnd = baLines.size();
        const std::string sLine = baLines.mid(iFrom, iEnd - iFrom).trimmed().toStdString();
        iFrom = iEnd + 1;
        const std::string sAddress = sLine.substr(0, sLine.find(' '));
        const QString sIp = QString::fromLatin1(sAddress.data(), int(sAddress.size()));
        if (it.value().remove(sIp))
            vecResults.append(qMakePair(sIp, PingCommand::fpingAnsweredAddress(sLine) == sAddress));
    }
    report(vecResults);
}

void PingWorker::onSweepFinished()
{
    auto* pProcess = qobject_cast<SpawnedProcess*>(sender());
    if (!pProcess || !m_mapSweeps.contains(pProcess))
        return;
    onSweepOutput();
    endSweep(pProcess);
}

void PingWorker::endSweep(SpawnedProcess* pProcess)
{
    // What it never reported alive, the last line cut off included, was not answered.
    const QSet<QString> setLeft = m_mapSweeps.take(pProcess);
    pProcess->deleteLater();
    QStringList lstLeft(setLeft.cbegin(), setLeft.cend());
    std::sort(lstLeft.begin(), lstLeft.end());
    QVector<QPair<QString, bool>> vecResults;
    vecResults.reserve(lstLeft.size());
    for (const QString& sIp : qAsConst(lstLeft))
        vecResults.append(qMakePair(sIp, false));
    report(vecResults);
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
    report({qMakePair(sIp, bAnswered)});
}

void PingWorker::report(const QVector<QPair<QString, bool>>& vecResults)
{
    if (vecResults.isEmpty())
        return;
    {
        // Inserted again if the window removed the address while its ping ran.
        QMutexLocker locker(&m_mutex);
        for (const auto& result : vecResults)
            m_mapDevices.insert(result.first, result.second ? Answered : NotAnswered);
    }
    for (const auto& result : vecResults)
        emit deviceStateChanged(result.first, result.second);
}

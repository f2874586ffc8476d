/*
 * Runs the child through a QProcess owned by this object. start connects its signals, launches it
 * and hands over the input; output then gathers in m_baOutput until takeLines fetches it.
 */
#include "spawnedprocess.h"

#include <QProcess>

// Windows starts a process without copying this one anyway; QProcess does all that is needed.
SpawnedProcess::SpawnedProcess(QObject* parent) : QObject(parent) {}

SpawnedProcess::~SpawnedProcess()
{
    if (m_pProcess && m_pProcess->state() != QProcess::NotRunning) {
        // Cut off first: waitForFinished would otherwise emit finished out of an object being
        // destroyed.
        disconnect(m_pProcess, nullptr, this, nullptr);
        m_pProcess->kill();
        m_pProcess->waitForFinished(1000);
    }
}

bool SpawnedProcess::start(const QString& sProgram, const QStringList& lstArguments, const QByteArray& baInput)
{
    // One object serves one start, even a failed one, since m_pProcess stays set.
    if (m_pProcess)
        return false;
    m_pProcess = new QProcess(this);
    m_pProcess->setStandardErrorFile(QProcess::nullDevice());
    connect(m_pProcess, &QProcess::readyReadStandardOutput, this, &SpawnedProcess::readOutput);
    connect(m_pProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, [this] {
        // The rest is read before m_bEnded is set, so takeLines can then hand out a last line
        // without '\n'.
        readOutput();
        m_bEnded = true;
        emit finished();
    });
    m_pProcess->start(sProgram, lstArguments, QIODevice::ReadWrite);
    // CreateProcess has answered by the time start returns.
    if (!m_pProcess->waitForStarted(0) && m_pProcess->state() == QProcess::NotRunning) {
        disconnect(m_pProcess, nullptr, this, nullptr);
        return false;
    }
    m_pProcess->write(baInput);
    m_pProcess->closeWriteChannel();
    return true;
}

bool SpawnedProcess::isRunning() const
{
    return m_pProcess && m_pProcess->state() != QProcess::NotRunning;
}

void SpawnedProcess::readOutput()
{
    m_baOutput += m_pProcess->readAllStandardOutput();
    if (m_baOutput.contains('\n'))
        emit linesReady();
}

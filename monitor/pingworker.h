#pragma once

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>

class EchoProber;
class QTimer;
class SpawnedProcess;

// Reachability of the listed devices, checked once per period on the worker's own thread.
// Echo requests go out from inside the process where the system allows it; otherwise one
// fping per period asks every device at once, and without fping the system's ping runs once
// per device and period.
class PingWorker : public QObject
{
    Q_OBJECT

public:
    enum class Path
    {
        InProcessEcho,
        Sweep,   // one process per period for all devices
        Command, // one process per device and period
    };

    // iPeriod: SEARCH/PING_PERIOD as the window read it; one below 1 ms gives kDefaultPeriodMs.
    explicit PingWorker(int iPeriod = kDefaultPeriodMs, QObject* parent = nullptr);
    ~PingWorker() override;

    // Pings through this program, one process per device, or through this fping, one process per
    // period, instead of the path the system allows; for tests and measurements, only before the
    // worker's thread runs.
    void setPingProgram(const QString& sProgram);
    void setSweepProgram(const QString& sProgram);
    Path path() const { return m_path; }
    bool runsCommand() const { return m_path != Path::InProcessEcho; }
    int period() const { return m_iPeriod; }
    // The line the log file gets at start.
    QString pathDescription() const;

    // Thread-safe.
    void stop();
    void resetDevice(const QString& sIp);
    void removeDevice(const QString& sIp);
    QMap<QString, int> deviceStates() const;

    // How long one request waits for its answer.
    static constexpr int kAnswerWaitMs = 1000;
    static constexpr int kDefaultPeriodMs = 1000;
    // fping's gap between two requests: none, as the in-process echo sends them.
    static constexpr int kSweepIntervalUs = 0;

signals:
    void deviceStateChanged(QString sIp, bool bState);

public slots:
    void onTimeout();
    void onFinished(int iExitCode, QProcess::ExitStatus exitStatus);
    void onErrorOccurred(QProcess::ProcessError p);

private slots:
    void onCollectTimeout();
    void onSweepOutput();
    void onSweepFinished();

private:
    enum State
    {
        NotPinged = 0,
        Running = 1,
        Answered = 2,
        NotAnswered = -1
    };

    void tick();
    void startCommand(const QString& sIp);
    void startSweep(const QStringList& lstAddresses);
    void endSweep(SpawnedProcess* pProcess);
    void report(const QString& sIp, bool bAnswered);
    // One batch of results under one lock, then reported in order.
    void report(const QVector<QPair<QString, bool>>& vecResults);

    std::atomic_bool m_bStop{false};
    QMap<QString, int> m_mapDevices;
    mutable QMutex m_mutex;
    int m_iPeriod = kDefaultPeriodMs;
    QTimer* m_pTimer = nullptr;

    Path m_path = Path::InProcessEcho;
    std::unique_ptr<EchoProber> m_pProber;
    QTimer* m_pCollectTimer = nullptr;
    QString m_sProgram;
    QMap<QProcess*, QString> m_mapProcesses;
    // Each running fping with the addresses it has not reported yet.
    QHash<SpawnedProcess*, QSet<QString>> m_mapSweeps;
};

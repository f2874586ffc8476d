#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QString>

#include <atomic>
#include <memory>

class EchoProber;
class QTimer;

// Reachability of the listed devices, checked once per period on the worker's own thread.
// Echo requests go out from inside the process where the system allows it, otherwise
// through the system's ping command, one process per device and period.
class PingWorker : public QObject
{
    Q_OBJECT

public:
    // iPeriod: SEARCH/PING_PERIOD as the window read it.
    explicit PingWorker(int iPeriod = 1000, QObject* parent = nullptr);
    ~PingWorker() override;

    // Pings through this program instead of the in-process echo, for tests and measurements;
    // only before the worker's thread runs.
    void setPingProgram(const QString& sProgram);
    bool runsCommand() const { return !m_pProber; }

    // Thread-safe.
    void stop();
    void resetDevice(const QString& sIp);
    void removeDevice(const QString& sIp);
    QMap<QString, int> deviceStates() const;

    // How long one request waits for its answer.
    static constexpr int kAnswerWaitMs = 1000;

signals:
    void deviceStateChanged(QString sIp, bool bState);

public slots:
    void onTimeout();
    void onFinished(int iExitCode, QProcess::ExitStatus exitStatus);
    void onErrorOccurred(QProcess::ProcessError p);

private slots:
    void onCollectTimeout();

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
    void report(const QString& sIp, bool bAnswered);

    std::atomic_bool m_bStop{false};
    QMap<QString, int> m_mapDevices;
    mutable QMutex m_mutex;
    int m_iPeriod = 1000;
    QTimer* m_pTimer = nullptr;

    std::unique_ptr<EchoProber> m_pProber;
    QTimer* m_pCollectTimer = nullptr;
    QString m_sProgram;
    QMap<QProcess*, QString> m_mapProcesses;
};

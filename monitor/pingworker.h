#pragma once

#include <QObject>
#include <QString>

#include <atomic>

// Reachability of the listed devices, on a thread of its own. For now it only
// keeps the interface the window talks to; the pinging itself comes later.
class PingWorker : public QObject
{
    Q_OBJECT

public:
    explicit PingWorker(QObject* parent = nullptr);

    // Thread-safe.
    void stop();
    void resetDevice(const QString& sIp);

signals:
    void deviceStateChanged(QString sIp, bool bState);

private:
    std::atomic_bool m_bStop{false};
};

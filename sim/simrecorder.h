#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QString>

// One line per received datagram, flushed at once so a test can read it while the simulator runs:
//   <CLOCK_MONOTONIC ms> <source ip>:<port> <destination ip>:<port> <device> <hex bytes>
// <device> is the address of the device the datagram reached, "*" for a broadcast taken by every
// device on that interface, "-" when no device took it.
// What the devices did with them follows as event lines, told apart by a word in the second field:
//   <ms> stored <device> <hex of the configuration now stored>
//   <ms> lost-to <device> <hex>      (lost on the way to the device)
//   <ms> lost-from <device> <hex>    (the device's answer, lost on the way back)
class SimRecorder
{
public:
    bool open(const QString& sPath, QString* pError);
    void record(const QHostAddress& source, quint16 iSourcePort, const QHostAddress& destination,
                quint16 iDestinationPort, const QString& sDevice, const QByteArray& ba);
    void event(const QString& sKind, const QString& sDevice, const QByteArray& ba);
    static qint64 monotonicMs();

private:
    QFile m_file;
};

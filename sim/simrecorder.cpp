/*
 * Appends timestamped text lines to a record file, one for a received datagram and one for what a
 * device did with it. open has to succeed first; until then record and event return without
 * writing. Both take their time from monotonicMs and hand the finished line to the unbuffered file
 * in a single write.
 */
#include "simrecorder.h"

#include <time.h>

qint64 SimRecorder::monotonicMs()
{
    // CLOCK_MONOTONIC is shared by all namespaces, so these times compare with the application's.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 12 s and 345678901 ns give 12345. The cast comes first so that the product is formed in 64
    // bits.
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool SimRecorder::open(const QString& sPath, QString* pError)
{
    m_file.setFileName(sPath);
    // Append keeps the lines of an earlier run.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *pError = QStringLiteral("cannot write the record file %1: %2").arg(sPath, m_file.errorString());
        return false;
    }
    return true;
}

void SimRecorder::record(const QHostAddress& source, quint16 iSourcePort, const QHostAddress& destination,
                         quint16 iDestinationPort, const QString& sDevice, const QByteArray& ba)
{
    if (!m_file.isOpen())
        return;
    const QByteArray baLine = QByteArray::number(monotonicMs()) + ' ' + source.toString().toLatin1() + ':' +
                              QByteArray::number(iSourcePort) + ' ' + destination.toString().toLatin1() + ':' +
                              QByteArray::number(iDestinationPort) + ' ' + sDevice.toLatin1() + ' ' + ba.toHex() + '\n';
    // One write per line: a reader never sees half a line.
    m_file.write(baLine);
}

void SimRecorder::event(const QString& sKind, const QString& sDevice, const QByteArray& ba)
{
    if (!m_file.isOpen())
        return;
    m_file.write(QByteArray::number(monotonicMs()) + ' ' + sKind.toLatin1() + ' ' + sDevice.toLatin1() + ' ' +
                 ba.toHex() + '\n');
}

/*
 * Runs one simulator at a time and talks to it in text lines over m_pChannel, which launch() opens
 * for the platform. A start clears the earlier run's state and waits for "ready"; commands and
 * waits then share one reader, which collects lines and remembers how far it has searched. What
 * the simulator received comes by another way, the record file in the temporary folder.
 */
#include "testsite.h"

#include "testnetwork.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

TestSite::TestSite() = default;

TestSite::~TestSite()
{
    // The simulator must end before the members go, as its record lies in m_dir.
    stop();
}

QString TestSite::simulatorPath()
{
    const QString sBuild = qEnvironmentVariable("LORIMET_BUILD_DIR");
    return QDir(sBuild.isEmpty() ? QStringLiteral(".") : sBuild).filePath(QStringLiteral("lorimet-sim"));
}

QString TestSite::siteFile(const QString& sName)
{
    return QDir(qEnvironmentVariable("LORIMET_SOURCE_DIR")).filePath(QStringLiteral("sim/sites/") + sName);
}

QString TestSite::recordPath() const
{
    return m_dir.filePath(QStringLiteral("record.txt"));
}

bool TestSite::start(const QByteArray& baSiteJson, int iTimeoutMs)
{
    QSaveFile file(m_dir.filePath(QStringLiteral("site.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(baSiteJson) != baSiteJson.size() || !file.commit()) {
        m_sError = QStringLiteral("cannot write the site file");
        return false;
    }
    return startFile(file.fileName(), iTimeoutMs);
}

bool TestSite::startFile(const QString& sSitePath, int iTimeoutMs)
{
    stop();
    if (!m_dir.isValid() || TestNetwork::deviceNamespace().isEmpty()) {
        m_sError = QStringLiteral("no temporary directory or no device namespace");
        return false;
    }
    // Without this, records() could return the datagrams of an earlier run.
    QFile::remove(recordPath());
    m_lstOutput.clear();
    m_baPending.clear();
    m_iSearchFrom = 0;
    if (!launch(sSitePath))
        return false;
    if (!readLinesUntil(QStringLiteral("ready"), iTimeoutMs)) {
        m_sError = QStringLiteral("simulator not ready: ") + channelError();
        stop();
        return false;
    }
    return true;
}

bool TestSite::readLinesUntil(const QString& sPrefix, int iTimeoutMs)
{
    QDeadlineTimer deadline(iTimeoutMs);
    for (;;) {
        // Lines passed over are not searched again, so wait for lines in the order they arrive;
        // outputLines() still has them all.
        for (; m_iSearchFrom < m_lstOutput.size(); ++m_iSearchFrom) {
            if (m_lstOutput.at(m_iSearchFrom).startsWith(sPrefix)) {
                ++m_iSearchFrom;
                return true;
            }
        }
        if (!channelOpen() || deadline.hasExpired())
            return false;
        // Short waits let the loop notice a closed channel: 5000 ms left waits 200, 50 left waits
        // 50, and 0 left still waits 1.
        m_pChannel->waitForReadyRead(static_cast<int>(qMax<qint64>(1, qMin<qint64>(deadline.remainingTime(), 200))));
        m_baPending += m_pChannel->readAll();
        int iEnd;
        // A read can end inside a line; the rest stays in m_baPending until its line end comes.
        while ((iEnd = m_baPending.indexOf('\n')) >= 0) {
            m_lstOutput << QString::fromUtf8(m_baPending.left(iEnd));
            m_baPending.remove(0, iEnd + 1);
        }
    }
}

bool TestSite::command(const QString& sLine, int iTimeoutMs)
{
    if (!channelOpen())
        return false;
    m_pChannel->write(sLine.toUtf8() + '\n');
    m_pChannel->waitForBytesWritten(1000);
    return readLinesUntil(QStringLiteral("done ") + sLine, iTimeoutMs);
}

bool TestSite::waitForLine(const QString& sPrefix, int iTimeoutMs)
{
    return readLinesUntil(sPrefix, iTimeoutMs);
}

QList<TestSite::Record> TestSite::records() const
{
    QList<Record> lst;
    QFile file(recordPath());
    if (!file.open(QIODevice::ReadOnly))
        return lst;
    const auto endpoint = [](const QByteArray& ba, QHostAddress* pAddress, quint16* pPort) {
        const int iColon = ba.lastIndexOf(':');
        pAddress->setAddress(QString::fromLatin1(ba.left(iColon)));
        *pPort = static_cast<quint16>(ba.mid(iColon + 1).toUInt());
    };
    while (!file.atEnd()) {
        const QList<QByteArray> lstFields = file.readLine().trimmed().split(' ');
        if (lstFields.size() < 4)
            continue;
        Record record;
        record.iMs = lstFields.at(0).toLongLong();
        endpoint(lstFields.at(1), &record.source, &record.iSourcePort);
        endpoint(lstFields.at(2), &record.destination, &record.iDestinationPort);
        record.sDevice = QString::fromLatin1(lstFields.at(3));
        // A line of only four fields gives empty data, since value(4) does not fail.
        record.baData = QByteArray::fromHex(lstFields.value(4));
        lst << record;
    }
    return lst;
}

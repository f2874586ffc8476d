#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Starts lorimet-sim on the device side of the test's private site, waits until every device is
// bound, and reads back what the simulator received. Stops the simulator when destroyed.
// On Linux it starts the simulator itself (testsite_posix.cpp); a Windows test program under Wine
// has it started by the Linux side's broker (testsite_win.cpp, tests/support/simbroker.py).
class TestSite
{
public:
    struct Record
    {
        qint64 iMs = 0; // CLOCK_MONOTONIC, the clock monotonicMs() reads
        QHostAddress source;
        quint16 iSourcePort = 0;
        QHostAddress destination;
        quint16 iDestinationPort = 0;
        QString sDevice; // device address, "*" for a broadcast, "-" when no device took it
        QByteArray baData;
    };

    TestSite();
    ~TestSite();
    TestSite(const TestSite&) = delete;
    TestSite& operator=(const TestSite&) = delete;

    // A site given as JSON text, or a site file by path.
    bool start(const QByteArray& baSiteJson, int iTimeoutMs = 20000);
    bool startFile(const QString& sSitePath, int iTimeoutMs = 20000);
    void stop();
    bool isRunning() const;
    qint64 processId() const;

    // Sends one command line ("play IP", "set IP KEY VALUE") and waits for its "done" answer.
    bool command(const QString& sLine, int iTimeoutMs = 5000);
    // Waits for an output line that starts with sPrefix ("moved 192.168.0.50 192.168.0.60").
    bool waitForLine(const QString& sPrefix, int iTimeoutMs = 5000);
    QStringList outputLines() const { return m_lstOutput; }

    QString recordPath() const;
    QList<Record> records() const;
    static qint64 monotonicMs();

    QString errorString() const { return m_sError; }
    static QString simulatorPath();
    static QString siteFile(const QString& sName); // a file of sim/sites

private:
    bool readLinesUntil(const QString& sPrefix, int iTimeoutMs);
    // The platform's part: the simulator's standard input and output as m_pChannel.
    bool launch(const QString& sSitePath);
    bool channelOpen() const;
    QString channelError() const;

    QTemporaryDir m_dir;
    std::unique_ptr<QIODevice> m_pChannel;
    QByteArray m_baPending;
    QStringList m_lstOutput;
    int m_iSearchFrom = 0;
    QString m_sError;
};

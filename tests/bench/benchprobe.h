#pragma once

// What the benchmarks share: the clock, the probe of the longest event-loop block, a loop that
// runs until a given moment, the rounds in turns, the bare reader's datagram read and the site
// they are measured on.

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>

#include <time.h>

namespace Bench {
inline qint64 clockNs(clockid_t iClock)
{
    timespec ts{};
    clock_gettime(iClock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

inline qint64 nowNs()
{
    return clockNs(CLOCK_MONOTONIC);
}

inline double ms(qint64 iNs)
{
    return double(iNs) / 1e6;
}

// Every event the loop hands out at the top level is a stretch in which nothing else runs: the
// longest of them is the longest a click, a timer or a second socket of the process would wait.
template <class Application> class BlockProbe : public Application
{
public:
    using Application::Application;

    bool notify(QObject* pReceiver, QEvent* pEvent) override
    {
        // Only the GUI thread's events block the window (the ping monitor has a thread of its own).
        if (QThread::currentThread() != this->thread())
            return Application::notify(pReceiver, pEvent);
        if (m_iDepth > 0 || !m_bRecording)
            return nested(pReceiver, pEvent);
        // Receiver and event may be gone afterwards (a single-shot timer deletes itself).
        const QEvent::Type type = pEvent->type();
        const char* pClass = pReceiver->metaObject()->className();
        const qint64 iStart = nowNs();
        const qint64 iCpuStart = m_bThreadCpu ? clockNs(CLOCK_THREAD_CPUTIME_ID) : 0;
        const bool bResult = nested(pReceiver, pEvent);
        const qint64 iLength = nowNs() - iStart;
        if (iLength > 20000)
            m_lstBlocks.append(
                {iStart, iLength, m_bThreadCpu ? clockNs(CLOCK_THREAD_CPUTIME_ID) - iCpuStart : 0, type, pClass});
        return bResult;
    }

    void record(bool bOn)
    {
        if (bOn)
            m_lstBlocks.clear();
        m_bRecording = bOn;
    }

    // Longest block that began within [iFromNs, iToNs).
    qint64 longest(qint64 iFromNs, qint64 iToNs) const
    {
        qint64 iLongest = 0;
        for (const Block& block : m_lstBlocks) {
            if (block.iStartNs >= iFromNs && block.iStartNs < iToNs)
                iLongest = qMax(iLongest, block.iLengthNs);
        }
        return iLongest;
    }

    // Longest block that began within [iFromNs, iToNs), leaving out the one that was running
    // at iExceptNs (a phase of its own).
    qint64 longestExcept(qint64 iFromNs, qint64 iToNs, qint64 iExceptNs) const
    {
        qint64 iLongest = 0;
        for (const Block& block : m_lstBlocks) {
            if (block.iStartNs >= iFromNs && block.iStartNs < iToNs && !block.contains(iExceptNs))
                iLongest = qMax(iLongest, block.iLengthNs);
        }
        return iLongest;
    }

    // The block that was running at iNs, 0 when none was recorded.
    qint64 containing(qint64 iNs) const
    {
        for (const Block& block : m_lstBlocks) {
            if (block.contains(iNs))
                return block.iLengthNs;
        }
        return 0;
    }

    // The longest blocks with what they were, for LORIMET_BENCH_VERBOSE.
    QStringList longestBlocks(int iCount) const
    {
        QList<Block> lst = m_lstBlocks;
        std::sort(lst.begin(), lst.end(), [](const Block& a, const Block& b) { return a.iLengthNs > b.iLengthNs; });
        QStringList lstText;
        for (const Block& block : lst.mid(0, iCount))
            lstText << QString::asprintf("%.2f ms event %d to %s", ms(block.iLengthNs), int(block.type), block.pClass);
        struct Kind
        {
            int iCount = 0;
            qint64 iLengthNs = 0;
            qint64 iCpuNs = 0;
        };
        QMap<QString, Kind> mapKinds;
        for (const Block& block : m_lstBlocks) {
            Kind& kind = mapKinds[QString::asprintf("event %d to %s", int(block.type), block.pClass)];
            ++kind.iCount;
            kind.iLengthNs += block.iLengthNs;
            kind.iCpuNs += block.iCpuNs;
        }
        for (auto it = mapKinds.cbegin(); it != mapKinds.cend(); ++it)
            lstText << QString::asprintf("all %s: %d, %.2f ms, CPU of the GUI thread %.2f ms", qPrintable(it.key()),
                                         it.value().iCount, ms(it.value().iLengthNs), ms(it.value().iCpuNs));
        return lstText;
    }

private:
    bool nested(QObject* pReceiver, QEvent* pEvent)
    {
        ++m_iDepth;
        const bool bResult = Application::notify(pReceiver, pEvent);
        --m_iDepth;
        return bResult;
    }

    struct Block
    {
        qint64 iStartNs;
        qint64 iLengthNs;
        qint64 iCpuNs;
        QEvent::Type type;
        const char* pClass;
        bool contains(qint64 iNs) const { return iNs >= iStartNs && iNs < iStartNs + iLengthNs; }
    };
    int m_iDepth = 0;
    bool m_bRecording = false;
    // Reading the thread's CPU costs a call into the system per event: only for the long list.
    const bool m_bThreadCpu = qEnvironmentVariableIsSet("LORIMET_BENCH_VERBOSE");
    QList<Block> m_lstBlocks;
};

template <class Application> BlockProbe<Application>* probe()
{
    return static_cast<BlockProbe<Application>*>(QCoreApplication::instance());
}

inline void runLoopFor(qint64 iUntilNs)
{
    const qint64 iLeftMs = (iUntilNs - nowNs()) / 1000000;
    if (iLeftMs <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(iLeftMs), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A bare round, then a measured one, iRounds times: the pair of a round meets the same load of
// the machine. False as soon as a round failed the test.
template <class Figures, class BareRound, class MeasuredRound>
bool takeTurns(int iRounds, QList<Figures>* pBare, QList<Figures>* pMeasured, BareRound bareRound,
               MeasuredRound measuredRound)
{
    for (int i = 0; i < iRounds; ++i) {
        pBare->append(Figures());
        bareRound(&pBare->last());
        if (QTest::currentTestFailed())
            return false;
        pMeasured->append(Figures());
        measuredRound(&pMeasured->last());
        if (QTest::currentTestFailed())
            return false;
    }
    return true;
}

// The next pending datagram, as a bare reader takes it.
inline QByteArray readDatagram(QUdpSocket* pSocket, QHostAddress* pSender)
{
    QByteArray ba(int(qMax<qint64>(pSocket->pendingDatagramSize(), 0)), Qt::Uninitialized);
    ba.resize(int(qMax<qint64>(pSocket->readDatagram(ba.data(), ba.size(), pSender), 0)));
    return ba;
}

// Half I/O boxes, a quarter keyboards, a quarter matrices, in three address ranges.
inline QByteArray siteJson(int iDevices, int iSpreadMs)
{
    const int iBoxes = (iDevices + 1) / 2;
    const int iKeyboards = iDevices / 4;
    const int iMatrices = iDevices - iBoxes - iKeyboards;
    QByteArray baGenerate;
    const auto add = [&baGenerate](int iCount, const char* pType, const char* pIp, const char* pSw) {
        if (iCount == 0)
            return;
        if (!baGenerate.isEmpty())
            baGenerate += ',';
        baGenerate += QByteArray("{\"count\": ") + QByteArray::number(iCount) + ", \"type\": \"" + pType +
                      "\", \"ip\": \"" + pIp + "\", \"hw\": \"2\", \"sw\": \"" + pSw +
                      "\", \"description\": \"Gerät %n\"}";
    };
    add(iBoxes, "WXF", "192.168.1.1", "1.05");
    add(iKeyboards, "ZIZ", "192.168.20.1", "2.00");
    add(iMatrices, "Calder", "192.168.40.1", "010203ST");
    return "{\"replySpreadMs\": " + QByteArray::number(iSpreadMs) +
           ", \"defaults\": {\"mask\": \"255.255.0.0\", \"gateway\": \"192.168.0.1\"}, \"generate\": [" + baGenerate +
           "]}";
}
} // namespace Bench

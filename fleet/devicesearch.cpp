/*
 * Searches for devices along two strands that run side by side: broadcast passes and the chain of
 * direct requests, both driven by single-shot timers. checkDone() joins them and, once both are
 * done, waits iSettleMs for late answers before finished(). Each start() raises m_iRun; broadcast
 * and settle timers carry the number they were set with and do nothing once it is outdated. The
 * chain carries no number and runs on into a new search.
 */
#include "devicesearch.h"

#include "datagrams.h"
#include "devicelink.h"
#include "globaldata.h"
#include "protocolconstants.h"

#include <QHostAddress>
#include <QTimer>

DeviceSearch::DeviceSearch(DeviceLink* pLink, const Options& options, QObject* pParent)
    : QObject(pParent), m_pLink(pLink), m_options(options), m_pProgressTimer(new QTimer(this))
{
    connect(m_pProgressTimer, &QTimer::timeout, this, &DeviceSearch::progressStep);
}

// An empty result means the range is invalid. Numbers outside 0 to 255 fail in both modes; with
// Numbers, each part is written anew, so "010.1.2.*" gives "10.1.2.".
QString DeviceSearch::rangePrefix(const QString& sRange, RangeParts parts)
{
    const QStringList lstParts = sRange.split(QLatin1Char('.'));
    if (lstParts.size() != 4 || lstParts.at(3) != QLatin1String("*"))
        return QString();
    QString sPrefix;
    for (int i = 0; i < 3; ++i) {
        bool bOk = false;
        const int iValue = lstParts.at(i).toInt(&bOk);
        if (bOk && (iValue < 0 || iValue > 255))
            return QString();
        if (bOk && parts == RangeParts::Numbers)
            sPrefix += QString::number(iValue);
        else if (parts == RangeParts::NumbersOrText)
            sPrefix += lstParts.at(i);
        else
            return QString();
        sPrefix += QLatin1Char('.');
    }
    return sPrefix;
}

// iMax is exclusive: 1 and 255 give the endings 1 to 254, and 256 is needed to include 255.
QStringList DeviceSearch::expandRange(const QString& sRange, int iMin, int iMax, RangeParts parts)
{
    const QString sPrefix = rangePrefix(sRange, parts);
    if (sPrefix.isEmpty())
        return {};
    QStringList lstRange;
    for (int v = qMax(iMin, 0); v < qMin(iMax, 256); ++v)
        lstRange.append(sPrefix + QString::number(v));
    return lstRange;
}

void DeviceSearch::start()
{
    const int iRun = ++m_iRun;
    m_iPass = 0;
    m_iQuietPasses = 0;
    m_iFoundBefore = m_pLink->addresses().size();
    m_bPassesDone = false;
    m_bFinished = false;
    m_pLink->refreshInterfaces();
    if (m_options.bBroadcast) {
        GlobalData::log(QStringLiteral(">>INFO: searching devices via broadcast %1:%2...")
                            .arg(QLatin1String(Protocol::kBroadcastAddress), QString::number(Protocol::kPort)));
        broadcastPass(iRun);
    } else {
        m_bPassesDone = true;
    }
    // Cleared before nextDirect(), which sets it again at once when there is no address to ask.
    m_bChainDone = false;
    if (!m_chain.isRunning())
        nextDirect();
    if (m_options.iProgressMs >= 0) {
        m_iProgress = 0;
        m_pProgressTimer->start(m_options.iProgressMs);
    }
    checkDone();
}

void DeviceSearch::askDirect(const QStringList& lstQueue)
{
    m_chain.replaceQueue(lstQueue);
    if (!m_chain.isRunning()) {
        m_bChainDone = false;
        nextDirect();
    }
}

void DeviceSearch::broadcastPass(int iRun)
{
    if (iRun != m_iRun)
        return;
    m_pLink->broadcast(m_iPass % 2 == 0 ? Protocol::identificationRequest()
                                        : Protocol::identificationRequestBroadcast(),
                       m_options.bLimited);
    ++m_iPass;
    if (m_options.iMaxPasses > 0) {
        QTimer::singleShot(kSecondPassDelayMs, this, [this, iRun]() { afterPass(iRun); });
        return;
    }
    // Without a pass limit there are exactly two passes, one with each form of the request.
    if (m_iPass == 1) {
        QTimer::singleShot(kSecondPassDelayMs, this, [this, iRun]() { broadcastPass(iRun); });
        return;
    }
    m_bPassesDone = true;
    checkDone();
}

void DeviceSearch::afterPass(int iRun)
{
    if (iRun != m_iRun)
        return;
    const int iFound = m_pLink->addresses().size();
    // Two quiet passes in a row end the search, so both request forms have had a turn without a
    // new device. With totals of 5, 5 and 5 after a start at 0, it ends after the third pass.
    m_iQuietPasses = iFound > m_iFoundBefore ? 0 : m_iQuietPasses + 1;
    m_iFoundBefore = iFound;
    if (m_iQuietPasses < 2 && m_iPass < m_options.iMaxPasses) {
        broadcastPass(iRun);
        return;
    }
    GlobalData::log(QStringLiteral(">>INFO: search ended after %1 broadcast passes").arg(m_iPass));
    m_bPassesDone = true;
    checkDone();
}

void DeviceSearch::nextDirect()
{
    m_chain.setList(m_options.lstDirect);
    const SearchChain::Step step = m_chain.next();
    // An entry that is no IP address is not sent, but its two steps still take their delays.
    if (!step.sAddress.isEmpty() && !QHostAddress(step.sAddress).isNull()) {
        GlobalData::log(
            QStringLiteral(">>INFO: searching manually %1:%2...").arg(step.sAddress, QString::number(Protocol::kPort)));
        m_pLink->send(step.bSecond ? Protocol::identificationRequestUnicast() : Protocol::identificationRequest(),
                      step.sAddress);
    }
    if (step.iNextDelayMs >= 0) {
        QTimer::singleShot(step.iNextDelayMs, this, &DeviceSearch::nextDirect);
        return;
    }
    m_bChainDone = true;
    checkDone();
}

void DeviceSearch::checkDone()
{
    if (!m_bPassesDone || !m_bChainDone || m_bFinished)
        return;
    const int iRun = m_iRun;
    QTimer::singleShot(m_options.iSettleMs, this, [this, iRun]() {
        // More than one timer can be pending, as start() may reach checkDone() twice when there is
        // nothing to ask; the first to fire sets m_bFinished and the others stop here.
        if (m_bFinished || iRun != m_iRun)
            return;
        m_bFinished = true;
        emit finished();
    });
}

void DeviceSearch::progressStep()
{
    // The time is over one interval after 100 percent was reported, not together with it.
    if (m_iProgress < kProgressSteps) {
        ++m_iProgress;
        emit progress(m_iProgress * 100 / kProgressSteps);
        return;
    }
    m_pProgressTimer->stop();
    emit answerTimeOver();
}

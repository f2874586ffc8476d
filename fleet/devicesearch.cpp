#include "devicesearch.h"

#include "datagrams.h"
#include "devicelink.h"
#include "globaldata.h"
#include "protocolconstants.h"

#include <QHostAddress>
#include <QTimer>

DeviceSearch::DeviceSearch(DeviceLink* pLink, const Options& options, QObject* pParent)
    : QObject(pParent), m_pLink(pLink), m_options(options)
{
}

QStringList DeviceSearch::expandRange(const QString& sRange, int iMin, int iMax)
{
    const QStringList lstParts = sRange.split(QLatin1Char('.'));
    if (lstParts.size() != 4 || lstParts.at(3) != QLatin1String("*"))
        return {};
    QString sPrefix;
    for (int i = 0; i < 3; ++i) {
        bool bOk = false;
        const int iValue = lstParts.at(i).toInt(&bOk);
        if (!bOk || iValue < 0 || iValue > 255)
            return {};
        sPrefix += QString::number(iValue) + QLatin1Char('.');
    }
    QStringList lstRange;
    for (int v = qMax(iMin, 0); v < qMin(iMax, 256); ++v)
        lstRange.append(sPrefix + QString::number(v));
    return lstRange;
}

void DeviceSearch::start()
{
    m_iPass = 0;
    m_iQuietPasses = 0;
    m_iFoundBefore = m_pLink->addresses().size();
    m_bPassesDone = false;
    m_bFinished = false;
    m_bChainDone = m_options.lstDirect.isEmpty();
    if (m_options.bBroadcast) {
        GlobalData::log(QStringLiteral(">>INFO: searching devices via broadcast %1:%2...")
                            .arg(QLatin1String(Protocol::kBroadcastAddress), QString::number(Protocol::kPort)));
        broadcastPass();
    } else {
        m_bPassesDone = true;
    }
    if (!m_bChainDone) {
        m_chain.setList(m_options.lstDirect);
        nextDirect();
    }
    checkDone();
}

void DeviceSearch::broadcastPass()
{
    m_pLink->broadcast(m_iPass % 2 == 0 ? Protocol::identificationRequest()
                                        : Protocol::identificationRequestBroadcast(),
                       m_options.bLimited);
    ++m_iPass;
    if (m_options.iMaxPasses > 0) {
        QTimer::singleShot(kSecondPassDelayMs, this, &DeviceSearch::afterPass);
        return;
    }
    if (m_iPass == 1) {
        QTimer::singleShot(kSecondPassDelayMs, this, &DeviceSearch::broadcastPass);
        return;
    }
    m_bPassesDone = true;
    checkDone();
}

void DeviceSearch::afterPass()
{
    const int iFound = m_pLink->addresses().size();
    m_iQuietPasses = iFound > m_iFoundBefore ? 0 : m_iQuietPasses + 1;
    m_iFoundBefore = iFound;
    if (m_iQuietPasses < 2 && m_iPass < m_options.iMaxPasses) {
        broadcastPass();
        return;
    }
    GlobalData::log(QStringLiteral(">>INFO: search ended after %1 broadcast passes").arg(m_iPass));
    m_bPassesDone = true;
    checkDone();
}

void DeviceSearch::nextDirect()
{
    const SearchChain::Step step = m_chain.next();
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
    if (!m_bPassesDone || !m_bChainDone)
        return;
    QTimer::singleShot(m_options.iSettleMs, this, [this]() {
        if (m_bFinished)
            return;
        m_bFinished = true;
        emit finished();
    });
}

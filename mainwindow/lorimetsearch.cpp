// Device search: broadcast passes, direct requests, wildcard ranges, progress.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "datagrams.h"
#include "globaldata.h"
#include "localnetwork.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "userprompt.h"

#include <QHostAddress>
#include <QTimer>

namespace {
bool parsesAsAddress(const QString& sText)
{
    QHostAddress address;
    return address.setAddress(sText);
}

// "a.b.c.*" with a, b, c from 0 to 255 (a part that is no number reads 0).
bool isWildcardAddress(const QString& sText)
{
    const QStringList lstParts = sText.split(QLatin1Char('.'));
    if (lstParts.size() != 4 || lstParts.at(3) != QLatin1String("*"))
        return false;
    for (int i = 0; i < 3; ++i) {
        bool bOk = false;
        const int iValue = lstParts.at(i).toInt(&bOk);
        if (bOk && (iValue < 0 || iValue > 255))
            return false;
    }
    return true;
}
} // namespace

// The first search at start-up: the automatic search without its list and selection steps.
void Lorimet::startFirstSearch()
{
    statusBar()->showMessage(QStringLiteral("Initialisierung..."));
    sendSearchRequests();
    statusBar()->showMessage(QStringLiteral("Suche Geräte..."));
}

// Both broadcast passes, the direct requests and the end detection of an automatic search.
void Lorimet::sendSearchRequests()
{
    GlobalData::log(QStringLiteral(">>INFO: searching devices via broadcast %1:%2...")
                        .arg(QLatin1String(Protocol::kBroadcastAddress), QString::number(Protocol::kPort)));
    findDevicesBroadcast();
    startDirectRequests();
    m_pSearchTimer->start(m_iTimeout / 10);
}

void Lorimet::on_pbSearch_clicked()
{
    GlobalData::log(QStringLiteral(">>INFO: Automatic search clicked."));
    ui->pbSearchStatus->setValue(0);
    ui->pbSearchStatus->show();
    ui->pbSearchStatus->setRange(0, 100);

    ui->twDevices->clear();
    for (auto it = m_mapHandlers.begin(); it != m_mapHandlers.end(); ++it) {
        GlobalData::log(QStringLiteral(">>INFO: deleting handler for ") + it.key() + QLatin1Char('.'));
        delete it.value();
    }
    m_mapGroupItems.clear();
    m_mapHandlers.clear();
    m_iFoundDevices = 0;

    sendSearchRequests();
    statusBar()->showMessage(QStringLiteral("Suche Geräte..."));

    ui->lDevicePic->clear();
    ui->pbReadConfig->setEnabled(false);
    ui->twDevices->clearSelection();
    ui->twDeviceInfo->clear();
    m_sCurrentIp.clear();
    ui->pbSearch->setEnabled(false);
    ui->pbManualSearch->setEnabled(false);
}

void Lorimet::findDevicesBroadcast()
{
    const QString sRequest = QString::fromLatin1(m_iBroadcastPass == 0 ? Protocol::identificationRequest()
                                                                       : Protocol::identificationRequestBroadcast());
    if (m_bLimitedBroadcasts) {
        sendUdp(sRequest, QLatin1String(Protocol::kBroadcastAddress));
    } else {
        for (const QString& sBroadcast : LocalNetwork::broadcastAddresses())
            sendUdp(sRequest, sBroadcast);
    }

    if (m_iBroadcastPass == 1) {
        m_iBroadcastPass = 0;
        return;
    }
    QTimer::singleShot(1000, this, &Lorimet::findDevicesBroadcast);
    m_iBroadcastPass = 1;
}

// A search started while earlier direct requests are still on their way lets that
// chain go on (with whatever the queue now holds) instead of starting a second one.
void Lorimet::startDirectRequests()
{
    if (!m_searchChain.isRunning())
        findDeviceManual();
}

void Lorimet::findDeviceManual()
{
    m_searchChain.setList(m_lstIpList);
    const SearchChain::Step step = m_searchChain.next();
    if (!step.sAddress.isEmpty() && parsesAsAddress(step.sAddress)) {
        GlobalData::log(
            QStringLiteral(">>INFO: searching manually %1:%2...").arg(step.sAddress, QString::number(Protocol::kPort)));
        sendUdp(QString::fromLatin1(step.bSecond ? Protocol::identificationRequestUnicast()
                                                 : Protocol::identificationRequest()),
                step.sAddress);
    }
    if (step.iNextDelayMs >= 0)
        QTimer::singleShot(step.iNextDelayMs, this, &Lorimet::findDeviceManual);
}

void Lorimet::on_SearchCompleted()
{
    if (m_iSearchTicks < 10) {
        ui->pbSearchStatus->setValue(ui->pbSearchStatus->value() + 10);
        ++m_iSearchTicks;
        return;
    }
    ui->pbSearchStatus->hide();
    m_iSearchTicks = 0;
    m_pSearchTimer->stop();
    rebuildDeviceTree(true);
    QTimer::singleShot(3000, this, &Lorimet::enableSearchButton);
}

void Lorimet::enableSearchButton()
{
    ui->pbSearch->setEnabled(true);
    ui->pbManualSearch->setEnabled(true);
}

void Lorimet::on_pbManualSearch_clicked()
{
    bool bOk = false;
    const QString sText =
        m_pPrompt->getText(this, QStringLiteral("Manuelle Suche"),
                           QStringLiteral("Bitte IP-Adresse des Gerätes eingeben:"), m_sIpManual, &bOk);
    if (sText.isEmpty())
        return;

    if (parsesAsAddress(sText)) {
        m_lstIpList = QStringList{sText};
        m_searchChain.replaceQueue(m_lstIpList);
        startDirectRequests();
        m_bAddFoundToList = true;
        return;
    }

    if (isWildcardAddress(sText)) {
        statusBar()->showMessage(QStringLiteral("Suche Geräte..."));
        const QStringList lstParts = sText.split(QLatin1Char('.'));
        m_sRangePrefix =
            lstParts.at(0) + QLatin1Char('.') + lstParts.at(1) + QLatin1Char('.') + lstParts.at(2) + QLatin1Char('.');
        QStringList lstRange;
        for (int v = m_iMinVal; v < m_iMaxVal; ++v)
            lstRange.append(m_sRangePrefix + QString::number(v));
        m_searchChain.replaceQueue(lstRange);
        // Devices answering the very first request of the range join the direct list too.
        m_bRangeSearchRunning = true;
        startDirectRequests();

        ui->twDevices->setEnabled(false);
        ui->twDevices->clearSelection();
        ui->twDeviceInfo->clear();
        m_sCurrentIp.clear();
        ui->pbReadConfig->setEnabled(false);
        ui->lDevicePic->clear();

        ui->pbSearchStatus->setValue(0);
        ui->pbSearchStatus->show();
        ui->pbSearchStatus->setMaximum(m_searchChain.pendingCount());

        ui->pbSearch->setEnabled(false);
        ui->pbManualSearch->setEnabled(false);
        m_pSearchRangeTimer->start(m_iPeriod);
        m_sIpManual = sText;
        return;
    }

    m_pPrompt->critical(this, QStringLiteral("Fehler"),
                        QStringLiteral("Die eingegebene IP-Adresse ist ungültig!\nVerwenden Sie folgendes Format: "
                                       "z.B. \"192.168.0.1\" oder \"192.168.0.1\""));
    GlobalData::log(QStringLiteral(">>ERR: IP address \"") + sText + QStringLiteral("\" is invalid!"));
}

void Lorimet::on_SearchRangeTimer()
{
    const int iMaximum = ui->pbSearchStatus->maximum();
    ui->pbSearchStatus->setValue(qMax(0, iMaximum - m_searchChain.pendingCount()));
    if (ui->pbSearchStatus->value() != iMaximum)
        return;
    m_bRangeSearchRunning = false;
    m_bAddFoundToList = false;
    m_pSearchRangeTimer->stop();
    ui->pbSearchStatus->hide();
    rebuildDeviceTree(true);
    ui->twDevices->setEnabled(true);
    QTimer::singleShot(2000, this, &Lorimet::enableSearchButton);
}

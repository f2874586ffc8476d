// Device search: the search's requests and progress shown, the manual search and wildcard ranges.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "devicesearch.h"
#include "globaldata.h"
#include "userprompt.h"

#include <QHostAddress>
#include <QTimer>

namespace {
bool parsesAsAddress(const QString& sText)
{
    QHostAddress address;
    return address.setAddress(sText);
}
} // namespace

// The first search at start-up: the automatic search without its list and selection steps.
void Lorimet::startFirstSearch()
{
    statusBar()->showMessage(QStringLiteral("Initialisierung..."));
    sendSearchRequests();
    statusBar()->showMessage(QStringLiteral("Suche Geräte..."));
}

// Both broadcast passes, the direct requests and the progress of an automatic search.
void Lorimet::sendSearchRequests()
{
    m_pSearch->setDirectList(m_lstIpList);
    m_pSearch->start();
}

void Lorimet::on_pbSearch_clicked()
{
    GlobalData::log(QStringLiteral(">>INFO: Automatic search clicked."));
    // What changes below paints once the burst of replies is over, with their rows, or at the
    // list's pace: painted at once, it would make those replies wait, and show a list that is empty.
    holdListPaint({ui->gbSearch, statusBar(), ui->lDevicePic, ui->twDeviceInfo, ui->pbReadConfig}, kListPaintMs);
    m_pListPaintTimer->start(int(kListPaintMs));
    m_bSearchPaintHeld = true;
    m_bBurstSinceClick = false;
    ui->pbSearchStatus->setValue(0);
    ui->pbSearchStatus->show();
    ui->pbSearchStatus->setRange(0, 100);

    ui->twDevices->clear();
    dropSession();
    QStringList lstKnown = m_pLink->addresses();
    lstKnown.sort();
    for (const QString& sIp : qAsConst(lstKnown))
        GlobalData::log(QStringLiteral(">>INFO: deleting handler for ") + sIp + QLatin1Char('.'));
    m_pLink->forgetDevices();
    m_mapGroupItems.clear();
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

// QProgressBar paints a new value at once, with a flush of its own amid the replies: it paints
// with the list instead, as often as the list does.
void Lorimet::showSearchProgress(int iValue)
{
    QProgressBar* pBar = ui->pbSearchStatus;
    throttlePaint({pBar});
    const bool bHeld = pBar->testAttribute(Qt::WA_ForceUpdatesDisabled);
    pBar->setUpdatesEnabled(false);
    pBar->setValue(iValue);
    if (!bHeld)
        pBar->setUpdatesEnabled(true);
}

// The search's time for answers is over: what was found is listed and counted.
void Lorimet::onSearchAnswerTimeOver()
{
    ui->pbSearchStatus->hide();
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
        m_pSearch->setDirectList(m_lstIpList);
        m_pSearch->askDirect(m_lstIpList);
        m_bAddFoundToList = true;
        return;
    }

    constexpr DeviceSearch::RangeParts kParts = DeviceSearch::RangeParts::NumbersOrText;
    if (!DeviceSearch::rangePrefix(sText, kParts).isEmpty()) {
        statusBar()->showMessage(QStringLiteral("Suche Geräte..."));
        const QStringList lstRange = DeviceSearch::expandRange(sText, m_iMinVal, m_iMaxVal, kParts);
        // Devices answering the very first request of the range join the direct list too.
        m_bRangeSearchRunning = true;
        m_pSearch->askDirect(lstRange);

        ui->twDevices->setEnabled(false);
        ui->twDevices->clearSelection();
        ui->twDeviceInfo->clear();
        m_sCurrentIp.clear();
        ui->pbReadConfig->setEnabled(false);
        ui->lDevicePic->clear();

        showSearchProgress(0);
        ui->pbSearchStatus->show();
        ui->pbSearchStatus->setMaximum(m_pSearch->pendingDirect());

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
    showSearchProgress(qMax(0, iMaximum - m_pSearch->pendingDirect()));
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

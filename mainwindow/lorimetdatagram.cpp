// What the link reads and sends, shown in the datagram pane; the list after each receive slice.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "appsettings.h"
#include "datagrams.h"
#include "devicelink.h"
#include "hexdump.h"
#include "settingskeys.h"

#include <QDeadlineTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <utility>

namespace {
// Replies that keep coming less than this apart join one batch.
constexpr int kListQuietMs = 2;

qint64 nowMs()
{
    return QDeadlineTimer::current().deadline();
}
} // namespace

// Before the link dispatches the datagram: what a handler then writes to the pane follows it.
void Lorimet::showReceived(const QByteArray& data, const QString& sIp, DeviceLink::Reception reception)
{
    m_bReceiving = true;
    if (!m_bAnalyze)
        return;
    const QString sText = Protocol::datagramText(data);
    if (m_bAnalyzeHex) {
        for (const QString& sRow : HexDump::rows(data))
            appendToPane(QStringLiteral("RX (HEX) -> ") + sRow);
    }
    if (reception == DeviceLink::Reception::Ignored)
        appendToPane(QStringLiteral("RX -> ") + sIp + QStringLiteral(" IGNORING DATAGRAMM: ") + sText);
    else if (reception == DeviceLink::Reception::Dispatched)
        appendToPane(QStringLiteral("RX -> ") + sIp + QStringLiteral(" PROCESSING DATAGRAMM: ") + sText);
}

void Lorimet::showSent(const QByteArray& data, const QString& sIp)
{
    if (m_bAnalyze)
        appendToPane(QStringLiteral("TX >> ") + sIp + QStringLiteral(" >> ") + QString::fromLatin1(data));
}

void Lorimet::onSliceEnded(bool bMorePending)
{
    m_bReceiving = false;
    flushPane();
    const bool bBurstEnds = m_bBurst && !bMorePending;
    m_bBurst = bMorePending;
    if (bMorePending)
        m_bBurstSinceClick = true;
    const bool bWaiting = m_pListBatchTimer->isActive();
    if (m_lstUnlistedIps.isEmpty() && !bWaiting)
        return;
    // Rows that could not paint sooner anyway wait for the list's next paint, without a timer
    // that would wake the loop for every reply.
    if (rowsWaitForPaint() && !m_lstUnlistedIps.isEmpty()) {
        listPendingRows();
        return;
    }
    const qint64 iNowMs = nowMs();
    if (!bWaiting)
        m_iBatchStartMs = iNowMs;
    // A short list lays out in next to no time: its rows join at the end of every slice, and
    // the paint keeps its own pace.
    if (m_hashDeviceRows.size() < kListAtOnceRows && !m_lstUnlistedIps.isEmpty())
        listPendingRows();
    const qint64 iLeftMs = kListBatchMs - (iNowMs - m_iBatchStartMs);
    if (bBurstEnds || iLeftMs <= 0) {
        listPendingRows();
        // The paint a search's click holds waits for the pause that tells the burst is over.
        if (m_bSearchPaintHeld && m_bBurstSinceClick)
            m_pListBatchTimer->start(int(kListQuietMs));
        return;
    }
    m_pListBatchTimer->start(int(bMorePending ? iLeftMs : qMin<qint64>(kListQuietMs, iLeftMs)));
}

// No reply for a moment: after a burst, the end of the answers a search's click brought.
void Lorimet::onListPause()
{
    if (m_bSearchPaintHeld && m_bBurstSinceClick)
        paintListAgain();
    listPendingRows();
}

void Lorimet::listPendingRows()
{
    m_pListBatchTimer->stop();
    if (m_lstUnlistedIps.isEmpty())
        return;
    const bool bWithPaint = rowsWaitForPaint();
    throttleListPaint();
    if (!bWithPaint)
        rebuildDeviceTree();
}

// Rows that join before the list may paint again show nothing sooner, and each join costs the
// view a layout of every row: they join with that paint. A search's click wants them at once,
// for the paint that ends its hold.
bool Lorimet::rowsWaitForPaint() const
{
    return !m_bSearchPaintHeld && listPaintDue();
}

// The list painted too short a while ago, or waits for its paint already.
bool Lorimet::listPaintDue() const
{
    return nowMs() - m_iListPaintedMs < kListPaintMs || m_pListPaintTimer->isActive();
}

// The list and the count paint now when the window last did long enough ago, else with the next paint.
void Lorimet::throttleListPaint()
{
    throttlePaint({ui->twDevices, statusBar()});
}

void Lorimet::throttlePaint(std::initializer_list<QWidget*> lstWidgets)
{
    // A search's click holds them all for a moment already.
    if (m_bSearchPaintHeld)
        return;
    if (listPaintDue())
        holdListPaint(lstWidgets, kListPaintMs - (nowMs() - m_iListPaintedMs));
    else
        m_iListPaintedMs = nowMs();
}

// The widgets paint again once iMs are over, together with whatever else waits by then.
void Lorimet::holdListPaint(std::initializer_list<QWidget*> lstWidgets, qint64 iMs)
{
    for (QWidget* pWidget : lstWidgets) {
        if (!pWidget->updatesEnabled())
            continue;
        pWidget->setUpdatesEnabled(false);
        m_lstPaintHeld.append(pWidget);
    }
    const int iWaitMs = int(qBound<qint64>(0, iMs, kListPaintMs));
    if (!m_pListPaintTimer->isActive() || m_pListPaintTimer->remainingTime() > iWaitMs)
        m_pListPaintTimer->start(iWaitMs);
}

void Lorimet::paintListAgain()
{
    m_pListPaintTimer->stop();
    m_bSearchPaintHeld = false;
    m_iListPaintedMs = nowMs();
    // Rows that waited for this paint. Their layout runs while the list still holds its
    // paint; run later, it would ask for a paint of its own.
    if (!m_lstUnlistedIps.isEmpty()) {
        m_pListBatchTimer->stop();
        rebuildDeviceTree();
        ui->twDevices->doItemsLayout();
    }
    const QList<QPointer<QWidget>> lstHeld = std::exchange(m_lstPaintHeld, {});
    for (QWidget* pWidget : lstHeld) {
        if (pWidget)
            pWidget->setUpdatesEnabled(true);
    }
}

void Lorimet::on_pbClear_clicked()
{
    clearPane();
}

void Lorimet::on_cbLogHex_stateChanged()
{
    m_bAnalyzeHex = ui->cbLogHex->isChecked();
    m_pSettings->setValue(SettingsKeys::AnalyzeHex, m_bAnalyzeHex);
    m_pSettings->sync();
}

// Inside a receive slice lines are collected and go into the pane together at its end.
void Lorimet::appendToPane(const QString& sLine)
{
    m_lstPaneLines.append(sLine);
    if (!m_bReceiving)
        flushPane();
}

// Lines still collected go too: an empty pane is empty of everything before.
void Lorimet::clearPane()
{
    m_lstPaneLines.clear();
    ui->tbDatagram->clear();
}

void Lorimet::flushPane()
{
    if (m_lstPaneLines.isEmpty())
        return;
    // Plain text always: a device's description must not be read as markup.
    QTextDocument* pDocument = ui->tbDatagram->document();
    QTextCursor cursor(pDocument);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (const QString& sLine : qAsConst(m_lstPaneLines)) {
        if (!pDocument->isEmpty())
            cursor.insertBlock();
        cursor.insertText(sLine);
    }
    cursor.endEditBlock();
    m_lstPaneLines.clear();
}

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

namespace {
// New rows join the list at most this often while replies keep coming: each batch costs one
// layout of the whole tree and one paint, however many rows it brings.
constexpr qint64 kListBatchMs = 40;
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
    if (m_lstUnlistedIps.isEmpty())
        return;
    // The end of a burst is listed at once; within one, or while replies trickle in, the rows
    // wait for the next batch.
    const qint64 iSinceMs = QDeadlineTimer::current().deadline() - m_iListedMs;
    if (bBurstEnds || (!bMorePending && iSinceMs >= kListBatchMs)) {
        listPendingRows();
        return;
    }
    if (!m_pListBatchTimer->isActive())
        m_pListBatchTimer->start(int(qBound<qint64>(0, kListBatchMs - iSinceMs, kListBatchMs)));
}

void Lorimet::listPendingRows()
{
    m_pListBatchTimer->stop();
    m_iListedMs = QDeadlineTimer::current().deadline();
    rebuildDeviceTree();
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

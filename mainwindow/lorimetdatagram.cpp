// Datagram reception and dispatch, sending, and the datagram pane.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "appsettings.h"
#include "datagrams.h"
#include "devicelink.h"
#include "exceptionlog.h"
#include "filelogger.h"
#include "globaldata.h"
#include "hexdump.h"
#include "logcategories.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "settingskeys.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QUdpSocket>

namespace {
// A burst is read in slices, with the event loop running between them, so a click waits one
// slice at most; what is still pending comes with the next readyRead. A slice ends after this
// long, or when this many new devices wait for their rows, which take longer than their datagrams.
constexpr qint64 kReceiveSliceNs = 1000 * 1000;
constexpr int kNewDevicesPerSlice = 48;
// While a burst lasts, the list and the count are painted this often, not after every slice,
// which would cost more than the slices themselves; the end of the burst is painted at once.
constexpr qint64 kListPaintMs = 40;
} // namespace

void Lorimet::on_newDatagram()
{
    QElapsedTimer slice;
    slice.start();
    const bool bOuterReceiving = m_bReceiving;
    m_bReceiving = true;
    // Nobody reads what a closed log would get: such lines are not even built.
    const bool bLog = GlobalData::instance()->logger()->isOpen();
    try {
        while (m_pSocket->hasPendingDatagrams()) {
            QHostAddress sender;
            quint16 iSenderPort = 0;
            const QByteArray data = DeviceLink::readDatagram(m_pSocket, &sender, &iSenderPort);
            const QString sIp = sender.toString();
            const QString sText = bLog || m_bAnalyze ? Protocol::datagramText(data) : QString();

            if (bLog) {
                // The text comes from the network: no further arg() may see it.
                GlobalData::log(QStringLiteral(">>RECV: UDP datagram received %1 (%2 bytes) from %3:%4.")
                                    .arg(sText, QString::number(data.size()), sIp, QString::number(iSenderPort)));
                GlobalData::log(QString(42, QLatin1Char('-')));
            }
            if (bLog || (m_bAnalyze && m_bAnalyzeHex)) {
                for (const QString& sRow : HexDump::rows(data)) {
                    GlobalData::log(sRow);
                    if (m_bAnalyze && m_bAnalyzeHex)
                        appendToPane(QStringLiteral("RX (HEX) -> ") + sRow);
                }
            }

            if (m_lstLocalAddresses.contains(sIp) || Protocol::isBareRefusal(data)) {
                if (m_bAnalyze)
                    appendToPane(QStringLiteral("RX -> ") + sIp + QStringLiteral(" IGNORING DATAGRAMM: ") + sText);
            } else if (!data.isEmpty()) {
                if (m_bAnalyze)
                    appendToPane(QStringLiteral("RX -> ") + sIp + QStringLiteral(" PROCESSING DATAGRAMM: ") + sText);
                if (ProtoHandlerBase* pHandler = m_mapHandlers.value(sIp)) {
                    // A handler may write to the pane or empty it: what came before goes first,
                    // and what it writes goes straight in.
                    flushPane();
                    m_bReceiving = false;
                    pHandler->processDatagram(data, sender, iSenderPort);
                    m_bReceiving = true;
                } else {
                    on_newData(data, sIp);
                }
            }
            if (slice.nsecsElapsed() >= kReceiveSliceNs || m_lstUnlistedIps.size() >= kNewDevicesPerSlice)
                break;
        }
    } catch (...) {
        ExceptionLog::writeError(QStringLiteral("Lorimet->on_newDatagram()()"), QStringLiteral("EXCEPTION"));
    }
    m_bReceiving = bOuterReceiving;
    flushPane();
    rebuildDeviceTree();

    const qint64 iNowMs = QDeadlineTimer::current().deadline();
    const bool bPaint = !m_pSocket->hasPendingDatagrams() || iNowMs - m_iListPaintedMs >= kListPaintMs;
    if (bPaint)
        m_iListPaintedMs = iNowMs;
    QWidget* const apPainted[] = {ui->twDevices, statusBar()};
    for (QWidget* pWidget : apPainted) {
        if (pWidget->updatesEnabled() != bPaint)
            pWidget->setUpdatesEnabled(bPaint);
    }
}

void Lorimet::on_newData(QByteArray data, QString sIp)
{
    qCDebug(lcWindow).noquote() << "DeviceFinder::on_newData" << sIp << data;
    Protocol::IdentificationReply reply;
    if (!Protocol::parseIdentificationReply(data, &reply))
        return;
    on_newDevice(sIp, reply.sTypeId, reply.sHwVer, reply.sSwVer, reply.sDescr, reply.sHwAddr, reply.bViaBroadcast);
}

void Lorimet::sendUdp(QString sMsg, QString sIp)
{
    const QHostAddress destination(sIp);
    if (!destination.isNull())
        m_pSocket->writeDatagram(sMsg.toLatin1(), destination, Protocol::kPort);
    if (m_bAnalyze)
        appendToPane(QStringLiteral("TX >> ") + sIp + QStringLiteral(" >> ") + sMsg);
}

void Lorimet::on_pbClear_clicked()
{
    ui->tbDatagram->clear();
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

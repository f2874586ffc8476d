// Datagram reception and dispatch, sending, and the datagram pane.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "appsettings.h"
#include "datagrams.h"
#include "exceptionlog.h"
#include "globaldata.h"
#include "hexdump.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "settingskeys.h"

#include <QDebug>
#include <QTextCursor>
#include <QTextDocument>
#include <QUdpSocket>

void Lorimet::on_newDatagram()
{
    try {
        while (m_pSocket->hasPendingDatagrams()) {
            QByteArray data(static_cast<int>(qMax<qint64>(m_pSocket->pendingDatagramSize(), 0)), Qt::Uninitialized);
            QHostAddress sender;
            quint16 iSenderPort = 0;
            const qint64 iRead = m_pSocket->readDatagram(data.data(), data.size(), &sender, &iSenderPort);
            data.resize(static_cast<int>(qMax<qint64>(iRead, 0)));
            const QString sIp = sender.toString();
            const QString sText = Protocol::datagramText(data);

            // The text comes from the network: no further arg() may see it.
            GlobalData::log(QStringLiteral(">>RECV: UDP datagram received %1 (%2 bytes) from %3:%4.")
                                .arg(sText, QString::number(data.size()), sIp, QString::number(iSenderPort)));
            GlobalData::log(QString(42, QLatin1Char('-')));
            for (const QString& sRow : HexDump::rows(data)) {
                GlobalData::log(sRow);
                if (m_bAnalyze && m_bAnalyzeHex)
                    appendToPane(QStringLiteral("RX (HEX) -> ") + sRow);
            }

            if (m_lstLocalAddresses.contains(sIp) || Protocol::isBareRefusal(data)) {
                if (m_bAnalyze)
                    appendToPane(QStringLiteral("RX -> ") + sIp + QStringLiteral(" IGNORING DATAGRAMM: ") + sText);
                continue;
            }
            if (data.isEmpty())
                continue;
            if (m_bAnalyze)
                appendToPane(QStringLiteral("RX -> ") + sIp + QStringLiteral(" PROCESSING DATAGRAMM: ") + sText);

            if (ProtoHandlerBase* pHandler = m_mapHandlers.value(sIp))
                pHandler->processDatagram(data, sender, iSenderPort);
            else
                on_newData(data, sIp);
        }
    } catch (...) {
        ExceptionLog::writeError(QStringLiteral("Lorimet->on_newDatagram()()"), QStringLiteral("EXCEPTION"));
    }
    rebuildDeviceTree();
}

void Lorimet::on_newData(QByteArray data, QString sIp)
{
    qDebug().noquote() << "DeviceFinder::on_newData" << sIp << data;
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

void Lorimet::appendToPane(const QString& sLine)
{
    // Plain text always: a device's description must not be read as markup.
    QTextDocument* pDocument = ui->tbDatagram->document();
    QTextCursor cursor(pDocument);
    cursor.movePosition(QTextCursor::End);
    if (!pDocument->isEmpty())
        cursor.insertBlock();
    cursor.insertText(sLine);
}

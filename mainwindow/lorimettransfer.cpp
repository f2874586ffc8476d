// Writing a configuration to the device, its acknowledgement, the reconnection and the
// read-back that confirms it; an address change is followed to the new address.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "appsettings.h"
#include "configchanges.h"
#include "devicelink.h"
#include "devicesession.h"
#include "globaldata.h"
#include "logcategories.h"
#include "pingworker.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "userprompt.h"

#include <QFile>
#include <QTimer>
#include <QTreeWidgetItem>

namespace {
const char kIconTransfer[] = ":/Lorimet/Resources/transfer.png";
const char kIconFailed[] = ":/Lorimet/Resources/about.png";
const char kIconDone[] = ":/Lorimet/Resources/ok.png";
} // namespace

QString Lorimet::changeList(ProtoHandlerBase* pHandler) const
{
    return ConfigChanges::lines(pHandler->m_mapValuesRead, pHandler->m_mapValues, pHandler->m_mapTypes,
                                m_parameterTexts)
        .join(QLatin1Char('\n'));
}

void Lorimet::logSentDatagram(const QString& sWhat, const QByteArray& baSent)
{
    DeviceLink::logSent(sWhat, baSent, m_sCurrentIp);
}

void Lorimet::dropAutoBackup()
{
    if (!m_sAutoBackup.isEmpty())
        QFile::remove(m_sAutoBackup);
    m_sAutoBackup.clear();
}

void Lorimet::on_pbSubmitChanges_clicked()
{
    m_bIpChanged = false;
    ProtoHandlerBase* pHandler = currentHandler();
    if (!pHandler || m_configState != ConfigWorkflow::State::Editing)
        return;

    m_sAutoBackup.clear();
    if (m_bAutoBackup) {
        m_sAutoBackup = createBackup(true, QString());
        if (m_sAutoBackup.isEmpty()) {
            GlobalData::log(QStringLiteral(">>ERR: automatic backup could not be written!"));
            if (m_pPrompt->question(this, QStringLiteral("Frage"),
                                    QStringLiteral("Die automatische Sicherung konnte nicht geschrieben werden.\n"
                                                   "Soll die Konfiguration trotzdem ohne Sicherung übertragen "
                                                   "werden?")) != QMessageBox::Yes)
                return;
        }
    }
    statusBar()->showMessage(tr("Übertrage Konfiguration zum Gerät..."));

    writeTableBack(pHandler);
    if (!pHandler->submitConfig(m_pSocket, m_sCurrentIp, false)) {
        statusBar()->clearMessage();
        m_pPrompt->information(this, tr("Hinweis"),
                               tr("Die zu übertragende Konfiguration unterscheidet sich nicht\n"
                                  "von der bereits vorhandenen. Es werden keine Daten übertragen."));
        dropAutoBackup();
        return;
    }
    if (m_pPrompt->questionWithDetails(this, QStringLiteral("Frage"),
                                       QStringLiteral("Soll die vorhandene Gerätekonfiguration wirklich "
                                                      "überschrieben werden?"),
                                       changeList(pHandler)) != QMessageBox::Yes) {
        statusBar()->clearMessage();
        dropAutoBackup();
        return;
    }

    pHandler->submitConfig(m_pSocket, m_sCurrentIp, true);
    logSentDatagram(QStringLiteral("updating device"), pHandler->m_baConfig);

    if (pHandler->m_mapValues.value(QLatin1String(Protocol::Key::LocalIp)) != pHandler->m_sIp)
        m_bIpChanged = true;
    m_iChecksum = pHandler->calcChecksum();
    qCDebug(lcWindow).noquote() << QStringLiteral("Checksumme : ") + QString::number(m_iChecksum);
    m_pAckTimer->start(AppSettings::parseInt(m_sAckTimeout));
    enterState(ConfigWorkflow::State::Transferring);
    qCDebug(lcWindow).noquote() << QStringLiteral(">>> Übertrage Konfiguration...");
    ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconTransfer)));
}

void Lorimet::on_writeConfig(bool ok)
{
    m_pAckTimer->stop();
    m_bDefaultIp = false;
    // An answer nobody waits for (a late one after the time-out) changes nothing.
    if (m_configState != ConfigWorkflow::State::Transferring)
        return;
    ProtoHandlerBase* pHandler = currentHandler();
    if (!ok) {
        // The device keeps its configuration: back to editing as after a time-out.
        leaveTransfer(QStringLiteral("Das Gerät hat die Konfiguration abgelehnt!\nDie Übertragung wird abgebrochen!"),
                      QStringLiteral(">>ERR: device refused the configuration!"));
        return;
    }
    if (!pHandler)
        return;

    m_iReconnectAttempts = 0;
    m_pReconnectTimer->start(AppSettings::parseInt(m_sReconnect));
    statusBar()->showMessage(tr("Warte auf neue Verbindung zum Gerät...."));
    enterState(ConfigWorkflow::State::Reconnecting);

    const QString sDescription = pHandler->m_mapValues.value(QLatin1String(Protocol::Key::Description));
    if (QTreeWidgetItem* pRow = m_mapDeviceRows.value(m_sCurrentIp))
        pRow->setText(1, sDescription);
    setDeviceInfoValue(QLatin1String(Protocol::InfoKey::Description), sDescription);

    if (!m_bIpChanged)
        return;
    if (m_sCurrentIp == QLatin1String(Protocol::kDefaultAddress)) {
        // The device still answers at the default address until its DIP switch is turned back.
        m_bDefaultIp = true;
        GlobalData::log(QStringLiteral(">>INFO: IP is default IP!"));
        return;
    }
    const QString sOld = m_sCurrentIp;
    const QString sNew = pHandler->m_mapValues.value(QLatin1String(Protocol::Key::LocalIp));
    GlobalData::log(QStringLiteral(">>INFO: IP was changed from \"") + sOld + QStringLiteral("\" to \"") + sNew +
                    QStringLiteral("\"."));
    m_mapHandlers.remove(sOld);
    m_mapHandlers.insert(sNew, pHandler);
    if (m_pPingWorker) {
        m_pPingWorker->removeDevice(sOld);
        m_pPingWorker->resetDevice(sNew);
    }
    m_sCurrentIp = sNew;
    pHandler->m_sIp = sNew;
    placeDeviceRow(sNew, sOld);
    // Re-placing the row drops the selection; the device stays the selected one.
    if (QTreeWidgetItem* pRow = m_mapDeviceRows.value(sNew))
        ui->twDevices->setCurrentItem(pRow);
    setDeviceInfoValue(QLatin1String(Protocol::InfoKey::LocalIp), sNew);
}

void Lorimet::setDeviceInfoValue(const QString& sKey, const QString& sValue)
{
    const QString sName = m_parameterTexts.parameterName(sKey);
    for (QTreeWidgetItem* pRow : ui->twDeviceInfo->findItems(sName, Qt::MatchExactly, 0)) {
        pRow->setText(1, QStringLiteral(": ") + sValue);
        break;
    }
}

void Lorimet::leaveTransfer(const QString& sMessage, const QString& sLogLine)
{
    m_pAckTimer->stop();
    enterState(ConfigWorkflow::State::Editing);
    ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconFailed)));
    m_pPrompt->critical(this, tr("Fehler"), sMessage);
    GlobalData::log(sLogLine);
    statusBar()->clearMessage();
    if (ProtoHandlerBase* pHandler = currentHandler())
        pHandler->restoreConfig();
}

void Lorimet::on_SendAckTimeout()
{
    leaveTransfer(tr("Das Gerät antwortet nicht in der vorgegebenen Zeit!\nDie Übertragung wird abgebrochen!"),
                  QStringLiteral(">>ERR: device ACK timeout occoured!"));
}

void Lorimet::on_ReconnectRefresh()
{
    ProtoHandlerBase* pHandler = currentHandler();
    if (m_iReconnectAttempts < AppSettings::parseInt(m_sMaxReconnect)) {
        ++m_iReconnectAttempts;
    } else {
        m_pReconnectTimer->stop();
        enterState(ConfigWorkflow::State::Editing);
        ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconFailed)));
        if (m_bIpChanged) {
            on_pbAbort_clicked();
            m_pPrompt->information(this, tr("Warnung"),
                                   tr("Die Verbindung zum Gerät konnte nicht wiederhergestellt werden:\n\n"
                                      "Die IP-Adresse wurde geändert.\n\nBitte führen Sie eine neue Gerätesuche aus."));
        } else {
            m_pPrompt->critical(this, tr("Fehler"),
                                tr("Fehler beim Wiederherstellen der Verbindung zum Gerät!\n"
                                   "Bitte überprüfen Sie ob das Gerät betriebsbereit ist."));
            if (pHandler)
                pHandler->restoreConfig();
        }
    }
    qCDebug(lcWindow).noquote() << QStringLiteral(">>> Sende Konfigurationsanfrage ") +
                                       QString::number(m_iReconnectAttempts);
    GlobalData::log(QStringLiteral(">>INFO: sending configuration request %1 to %2...")
                        .arg(QString::number(m_iReconnectAttempts), m_sCurrentIp));
    if (pHandler)
        pHandler->requestConfig(m_pSocket, m_sCurrentIp);
}

void Lorimet::confirmTransfer()
{
    m_pReconnectTimer->stop();
    setWaitCursor(false);
    ProtoHandlerBase* pHandler = currentHandler();
    if (!pHandler)
        return;

    const DeviceSession::Confirmation confirmation = DeviceSession::confirmation(*pHandler, m_iChecksum);
    if (confirmation.verdict == DeviceSession::Confirmation::Confirmed) {
        ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconDone)));
        QString sText = tr("Die Konfiguration wurde erfolgreich\nin folgendes Gerät übertragen:\n\nIP-Adresse:\t") +
                        pHandler->m_sIp + tr("\nTyp:\t") + QLatin1Char('"') + pHandler->m_sTypeText + QLatin1Char('"') +
                        tr("\nBeschreibung:\t") + QLatin1Char('"') + pHandler->m_sDescription + QLatin1Char('"');
        if (m_bDefaultIp)
            sText += tr("\n\nBitte vergessen Sie nicht den DIP-Schalter\nfür die Default-IP wieder zu deaktivieren");
        m_pPrompt->information(this, tr("Übertragung erfolgreich!"), sText);
        if (pHandler->m_sTypeText == QLatin1String("Kestrel/Rurovizudad"))
            m_pPrompt->information(this, tr("Hinweis"),
                                   tr("Falls die LED am Gerät rot blinkt, drücken Sie bitte beide Joystick-Tasten\n"
                                      "innerhalb von 30 Sekunden gleichzeitig, um die Konfiguration zu übernehmen!"));
        return;
    }

    ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconFailed)));
    if (confirmation.verdict == DeviceSession::Confirmation::FirmwareChanged) {
        m_pPrompt->information(this, tr("Hinweis"),
                               tr("Die Firmwareversion wurde geändert:\n\nVorher:  ") + confirmation.sFirmwareBefore +
                                   tr("\nJetzt: ") + confirmation.sFirmwareAfter);
        GlobalData::log(QStringLiteral(">>INFO: firmware version was changed"));
        return;
    }
    m_pPrompt->critical(this, tr("Fehler"),
                        tr("Fehler beim übertragen der Konfiguration:\n\nDie Prüfsumme ist fehlerhaft!"));
    GlobalData::log(QStringLiteral(">>ERR: checksum error while receiving datagram:"));
    GlobalData::log(QStringLiteral("this->m_iChecksum = %1, protoHandler->calcChecksum() = %2")
                        .arg(QString::number(m_iChecksum), QString::number(confirmation.iReceived)));
}

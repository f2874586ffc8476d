// Writing a configuration to the device through the current device's session: its
// acknowledgement, the reconnection and the read-back that confirms it, an address change
// followed to the new address, and what each outcome shows.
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
#include <QTreeWidgetItem>

namespace {
const char kIconTransfer[] = ":/Lorimet/Resources/transfer.png";
const char kIconFailed[] = ":/Lorimet/Resources/about.png";
const char kIconDone[] = ":/Lorimet/Resources/ok.png";
} // namespace

// Returns the session already open for the selected address, or replaces it. With bFresh set, or
// when m_sCurrentIp no longer equals the session's ip(), the old session is dropped and a new one,
// a child of the window, is wired to the three slots that drive everything below.
DeviceSession* Lorimet::sessionForCurrent(bool bFresh)
{
    if (m_pSession && !bFresh && m_pSession->ip() == m_sCurrentIp)
        return m_pSession;
    dropSession();
    DeviceSession::Timing timing;
    // The time-outs are parsed from the settings' texts only here, so a reused session is not
    // handed changed settings.
    timing.iReadTimeoutMs = AppSettings::parseInt(m_sReadTimeout);
    timing.iAckTimeoutMs = AppSettings::parseInt(m_sAckTimeout);
    timing.iReconnectMs = AppSettings::parseInt(m_sReconnect);
    timing.iMaxReconnect = AppSettings::parseInt(m_sMaxReconnect);
    m_pSession = new DeviceSession(m_pLink, m_sCurrentIp, timing, this);
    connect(m_pSession, &DeviceSession::configReceived, this, &Lorimet::on_newConfig);
    connect(m_pSession, &DeviceSession::stageChanged, this, &Lorimet::onSessionStage);
    connect(m_pSession, &DeviceSession::finished, this, &Lorimet::onSessionFinished);
    return m_pSession;
}

// Later, not at once: the session may be the one whose signal is being handled.
void Lorimet::dropSession()
{
    if (!m_pSession)
        return;
    // Disconnected before the deferred deletion, so that the old session can no longer reach the
    // window's slots while it waits to be deleted. The null pointer is what onSessionFinished and
    // showReconnecting test for.
    m_pSession->disconnect(this);
    m_pSession->deleteLater();
    m_pSession = nullptr;
}

// Translates the session's stages into the window's own state, by which onSessionFinished later
// judges the outcome.
void Lorimet::onSessionStage(DeviceSession::Stage stage)
{
    switch (stage) {
    case DeviceSession::Stage::Reading:
        enterState(ConfigWorkflow::State::Reading);
        return;
    case DeviceSession::Stage::Transferring:
        enterState(ConfigWorkflow::State::Transferring);
        return;
    case DeviceSession::Stage::Reconnecting:
        showReconnecting();
        return;
    case DeviceSession::Stage::Idle:
    case DeviceSession::Stage::Identifying:
    case DeviceSession::Stage::ReadingBack: // the window's sessions never read back a lost acknowledgement
        return;
    }
}

// The window's state says what the session was doing; a late outcome it no longer waits for changes nothing.
void Lorimet::onSessionFinished()
{
    DeviceSession* pSession = m_pSession;
    if (!pSession)
        return;
    const DeviceSession::Outcome outcome = pSession->outcome();
    switch (m_configState) {
    case ConfigWorkflow::State::Reading:
        // A configuration that arrived, sound or not, has been shown already.
        if (outcome == DeviceSession::Outcome::NoAnswer)
            readTimedOut(pSession->message());
        return;
    case ConfigWorkflow::State::Transferring:
        // An acknowledged transfer has moved on to Reconnecting by way of onSessionStage, so an
        // outcome that arrives while still Transferring is a refusal or a time-out.
        if (outcome != DeviceSession::Outcome::Pending)
            leaveTransfer(pSession->message());
        return;
    case ConfigWorkflow::State::Reconnecting:
        // Only NoAnswer means the device did not come back. With any other outcome confirmTransfer
        // looks at the verdict of the read-back and may still show an error.
        if (outcome == DeviceSession::Outcome::NoAnswer) {
            reconnectionGivenUp(pSession->message());
            return;
        }
        confirmTransfer();
        // Editing starts after confirmTransfer has shown its messages. Until then the state stays
        // Reconnecting, in which on_pbSubmitChanges_clicked does nothing.
        enterState(ConfigWorkflow::State::Editing);
        showReadOnlyNote();
        return;
    case ConfigWorkflow::State::Idle:
    case ConfigWorkflow::State::Editing:
        return;
    }
}

// One line per difference between the values read from the device and the handler's present ones,
// shown as the details of the overwrite question.
QString Lorimet::changeList(ProtoHandlerBase* pHandler) const
{
    return ConfigChanges::lines(pHandler->m_mapValuesRead, pHandler->m_mapValues, pHandler->m_mapTypes,
                                m_parameterTexts)
        .join(QLatin1Char('\n'));
}

// For a submission that ends without sending: its backup file is deleted again and the path
// forgotten. An empty path, as with automatic backups off or after a failed one, deletes nothing.
void Lorimet::dropAutoBackup()
{
    if (!m_sAutoBackup.isEmpty())
        QFile::remove(m_sAutoBackup);
    m_sAutoBackup.clear();
}

// Runs only while Editing, in a fixed order: backup, table into the handler, check for changes,
// question, transfer. Each step before the transfer can end it with nothing sent.
void Lorimet::on_pbSubmitChanges_clicked()
{
    ProtoHandlerBase* pHandler = currentHandler();
    if (!pHandler || m_configState != ConfigWorkflow::State::Editing)
        return;

    // Forgets the path of an earlier submission but keeps its file. Otherwise dropAutoBackup below
    // could delete the backup of a configuration that has since been overwritten.
    m_sAutoBackup.clear();
    if (m_bAutoBackup) {
        m_sAutoBackup = createBackup(true, QString());
        // An empty path means that no backup was written. Only an explicit Yes goes on without
        // one.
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

    // Comes before submitConfig and changeList, since both work on the handler and not on the
    // table.
    writeTableBack(pHandler);
    // Serves here to find out whether there is anything to transfer. The session sends further
    // down, once the user has agreed.
    if (!pHandler->submitConfig(m_pLink->socket(), m_sCurrentIp, false)) {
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

    // The session sends, logs what it sent, starts the acknowledgement's time-out and enters Transferring.
    DeviceSession* pSession = sessionForCurrent(false);
    pSession->submit();
    qCDebug(lcWindow).noquote() << QStringLiteral("Checksumme : ") + QString::number(pSession->checksumSent());
    qCDebug(lcWindow).noquote() << QStringLiteral(">>> Übertrage Konfiguration...");
    ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconTransfer)));
}

// The device acknowledged; the session follows an address change before it asks again.
void Lorimet::showReconnecting()
{
    // Taken from the session and not from currentHandler(): after an address change the session's
    // ip() is already the new one while m_sCurrentIp still holds the old.
    ProtoHandlerBase* pHandler = m_pSession ? m_pSession->handler() : nullptr;
    if (!pHandler)
        return;
    statusBar()->showMessage(tr("Warte auf neue Verbindung zum Gerät...."));
    enterState(ConfigWorkflow::State::Reconnecting);

    const QString sDescription = pHandler->m_mapValues.value(QLatin1String(Protocol::Key::Description));
    // The row is looked up before the address changes below, while m_hashDeviceRows still lists it
    // under the old one.
    if (QTreeWidgetItem* pRow = m_hashDeviceRows.value(m_sCurrentIp))
        pRow->setText(1, sDescription);
    setDeviceInfoValue(QLatin1String(Protocol::InfoKey::Description), sDescription);

    const QString sOld = m_sCurrentIp;
    const QString sNew = m_pSession->ip();
    if (sNew == sOld)
        return;
    if (m_pPingWorker) {
        m_pPingWorker->removeDevice(sOld);
        m_pPingWorker->resetDevice(sNew);
    }
    // Makes the window's address equal to the session's again. Without this, the next
    // sessionForCurrent(false) would drop the running session and open one for the old address.
    m_sCurrentIp = sNew;
    placeDeviceRow(sNew, sOld);
    // Re-placing the row drops the selection; the device stays the selected one.
    if (QTreeWidgetItem* pRow = m_hashDeviceRows.value(sNew))
        ui->twDevices->setCurrentItem(pRow);
    setDeviceInfoValue(QLatin1String(Protocol::InfoKey::LocalIp), sNew);
}

// Rows are found by the display name in column 0, not by the key. Only the first match is changed,
// and a name without a row changes nothing. The value "Lager" is shown as ": Lager".
void Lorimet::setDeviceInfoValue(const QString& sKey, const QString& sValue)
{
    const QString sName = m_parameterTexts.parameterName(sKey);
    for (QTreeWidgetItem* pRow : ui->twDeviceInfo->findItems(sName, Qt::MatchExactly, 0)) {
        pRow->setText(1, QStringLiteral(": ") + sValue);
        break;
    }
}

// A refusal or a time-out: the session has returned the handler to the device's configuration.
void Lorimet::leaveTransfer(const QString& sMessage)
{
    // The state changes before the message box opens, because the box runs an event loop of its
    // own: a late finished signal then meets Editing and is ignored.
    enterState(ConfigWorkflow::State::Editing);
    ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconFailed)));
    m_pPrompt->critical(this, tr("Fehler"), sMessage);
    statusBar()->clearMessage();
}

// The device acknowledged but did not answer again in time. After an address change this is a
// warning, shown once the abort slot has run; at an unchanged address it is an error.
void Lorimet::reconnectionGivenUp(const QString& sMessage)
{
    enterState(ConfigWorkflow::State::Editing);
    ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconFailed)));
    if (m_pSession && m_pSession->addressChanged()) {
        on_pbAbort_clicked();
        m_pPrompt->information(this, tr("Warnung"), sMessage);
    } else {
        m_pPrompt->critical(this, tr("Fehler"), sMessage);
    }
}

// Shows the verdict of the read-back. The caller changes the state afterwards, so this method must
// not be relied on to leave Reconnecting.
void Lorimet::confirmTransfer()
{
    // Stands before the early return, so that the wait cursor ends on every path and does not lie
    // over the message boxes.
    setWaitCursor(false);
    ProtoHandlerBase* pHandler = currentHandler();
    if (!pHandler || !m_pSession)
        return;

    const DeviceSession::Confirmation& confirmation = m_pSession->readBack();
    if (confirmation.verdict == DeviceSession::Confirmation::Confirmed) {
        ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconDone)));
        QString sText = tr("Die Konfiguration wurde erfolgreich\nin folgendes Gerät übertragen:\n\nIP-Adresse:\t") +
                        pHandler->m_sIp + tr("\nTyp:\t") + QLatin1Char('"') + pHandler->m_sTypeText + QLatin1Char('"') +
                        tr("\nBeschreibung:\t") + QLatin1Char('"') + pHandler->m_sDescription + QLatin1Char('"');
        if (m_pSession->stayedAtDefaultIp())
            sText += DeviceSession::defaultIpNote();
        m_pPrompt->information(this, tr("Übertragung erfolgreich!"), sText);
        // The hint depends on the handler's configuration and gets a box of its own, after the
        // success message and only if there is one.
        const QString sHint = DeviceSession::confirmationHint(*pHandler);
        if (!sHint.isEmpty())
            m_pPrompt->information(this, tr("Hinweis"), sHint);
        return;
    }

    ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconFailed)));
    // Changed firmware is reported as a note, every other unconfirmed verdict as an error; the
    // session supplies the text for both.
    if (confirmation.verdict == DeviceSession::Confirmation::FirmwareChanged)
        m_pPrompt->information(this, tr("Hinweis"), m_pSession->message());
    else
        m_pPrompt->critical(this, tr("Fehler"), m_pSession->message());
}

// Reading a configuration, the parameter table, and leaving editing; the workflow
// states are applied here for every workflow.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "confighexdump.h"
#include "globaldata.h"
#include "parameterrules.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "userprompt.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidgetItem>

namespace {
const char kTransferIcon[] = ":/Lorimet/Resources/transfer.png";
} // namespace

// Looked up by address on each call instead of being kept, so it follows m_sCurrentIp. The result
// can be null, and callers test it before use.
ProtoHandlerBase* Lorimet::currentHandler() const
{
    return m_pLink->handler(m_sCurrentIp);
}

// Without a handler only bBackupOn is filled in and the other conditions keep their defaults. With
// one, the backup files are listed anew, so every state change sees the current folder.
ConfigWorkflow::Conditions Lorimet::workflowConditions() const
{
    ConfigWorkflow::Conditions conditions;
    conditions.bBackupOn = m_bBackup;
    if (ProtoHandlerBase* pHandler = currentHandler()) {
        conditions.sTypeText = pHandler->m_mapInfo.value(QLatin1String(Protocol::InfoKey::DeviceType));
        conditions.bReadOnly = pHandler->m_bReadOnly;
        conditions.bBackupsExist = !listBackupFiles(pHandler).isEmpty();
    }
    return conditions;
}

// The keys of both maps are widget object names. A name that findChild() cannot resolve is skipped
// silently, so a widget renamed in the form would simply stop following the workflow.
void Lorimet::enterState(ConfigWorkflow::State state)
{
    m_configState = state;
    const ConfigWorkflow::Controls controls = ConfigWorkflow::controlsFor(state, workflowConditions());
    for (auto it = controls.mapEnabled.cbegin(); it != controls.mapEnabled.cend(); ++it) {
        if (QWidget* pWidget = findChild<QWidget*>(it.key()))
            pWidget->setEnabled(it.value());
    }
    for (auto it = controls.mapVisible.cbegin(); it != controls.mapVisible.cend(); ++it) {
        if (QWidget* pWidget = findChild<QWidget*>(it.key()))
            pWidget->setVisible(it.value());
    }
    if (controls.bClearConfig) {
        ui->twConfig->clear();
        clearPane();
    }
    if (state == ConfigWorkflow::State::Idle || state == ConfigWorkflow::State::Reading)
        ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kTransferIcon)));
    setWaitCursor(controls.bWaitCursor);
    // A negative delay means this state does not bring the search buttons back by timer; zero does
    // so on the next pass of the event loop.
    if (controls.iSearchButtonsDelayMs >= 0)
        QTimer::singleShot(controls.iSearchButtonsDelayMs, this, &Lorimet::enableSearchButton);
}

void Lorimet::setWaitCursor(bool bWait)
{
    // Qt stacks override cursors, and each one set needs its own restore. Ignoring repeated
    // requests keeps at most one on the stack from here: two calls with true followed by one with
    // false leave the normal cursor.
    if (bWait == m_bWaitCursor)
        return;
    m_bWaitCursor = bWait;
    if (bWait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Lorimet::on_pbReadConfig_clicked()
{
    // While this flag is set, on_pbAbort_clicked() skips its question about changes, so a new read
    // starts without it.
    m_bReadTimeout = false;
    if (!currentHandler()) {
        GlobalData::log(QStringLiteral(">>SEND: Requesting config from device %1:%2...")
                            .arg(m_sCurrentIp, QString::number(Protocol::kPort)));
        return;
    }
    // The session logs the request, starts its time-out and enters Reading before it sends.
    sessionForCurrent(true)->fetch();
    statusBar()->showMessage(tr("Frage Konfiguration des Gerätes ab..."));
}

// Every configuration the current device's session hears of, as it arrives.
void Lorimet::on_newConfig(QString sIp, bool bChecksumOk)
{
    // After Abort nobody waits for it any more; while a transfer waits for its acknowledgement it
    // is not the read-back, and showing it would leave the acknowledgement timer running into Editing.
    if (m_configState == ConfigWorkflow::State::Idle || m_configState == ConfigWorkflow::State::Transferring)
        return;

    // The wait cursor goes before any message box opens, and the old rows go before the checksum
    // test, so a bad configuration leaves an empty table that on_pbAbort_clicked() recognises.
    setWaitCursor(false);
    ui->twConfig->clear();
    clearPane();
    ui->twConfig->setEnabled(true);

    if (!bChecksumOk) {
        m_pPrompt->critical(this, tr("Fehler"), DeviceSession::badChecksumText());
        return;
    }
    statusBar()->showMessage(tr("Konfiguration erfolgreich ausgelesen."));

    if (ProtoHandlerBase* pHandler = m_pLink->handler(sIp)) {
        ui->lDevicePic->setPixmap(QPixmap(pHandler->m_sImage));
        fillConfigTable(pHandler);
        if (m_bAnalyze && m_bAnalyzeHex) {
            clearPane();
            for (const QString& sLine : ConfigHexDump::lines(pHandler->m_baConfig))
                appendToPane(sLine);
        }
        // Keeps the values as read, because writeTableBack() later overwrites m_mapValues with
        // what the table shows.
        pHandler->m_mapValuesRead = pHandler->m_mapValues;
    }
    ui->twConfig->resizeColumnToContents(0);

    // The read-back of a write: the session's verdict on it follows (onSessionFinished).
    if (m_configState == ConfigWorkflow::State::Reconnecting)
        return;
    enterState(ConfigWorkflow::State::Editing);
    showReadOnlyNote();
}

void Lorimet::showReadOnlyNote()
{
    ProtoHandlerBase* pCurrent = currentHandler();
    if (pCurrent && pCurrent->m_bReadOnly) {
        m_pPrompt->information(this, tr("Hinweis"),
                               tr("Die Konfiguration ist geräteintern schreibgeschützt.\n"
                                  "Änderungen sind daher nicht möglich."));
    }
}

// Rows are appended in key order, so the caller has to clear the table first. Each row carries its
// raw key in the user data of column 0 and its type in column 1, since the visible texts are
// display forms.
void Lorimet::fillConfigTable(ProtoHandlerBase* pHandler)
{
    for (auto it = pHandler->m_mapValues.cbegin(); it != pHandler->m_mapValues.cend(); ++it) {
        const QString& sKey = it.key();
        const int iType = pHandler->getType(sKey);
        auto* pRow = new QTreeWidgetItem(ui->twConfig);
        pRow->setText(0, m_parameterTexts.parameterName(sKey));
        pRow->setText(1, ParameterRules::shownValue(iType, it.value(), m_parameterTexts));
        if (!m_bAnalyze)
            pRow->setFlags(Qt::ItemIsEnabled);
        pRow->setData(0, Qt::UserRole, sKey);
        pRow->setData(1, Qt::UserRole, iType);
        const QString sDescription = m_parameterTexts.parameterDescription(sKey);
        pRow->setToolTip(0, sDescription);
        pRow->setToolTip(1, sDescription);
        pRow->setForeground(1, Qt::black);
        // A MAC row, for example, is open only in production mode and only if the device is not
        // read-only; a fixed row is closed in either mode.
        const bool bDisabled = iType == Protocol::Type::Fixed || pHandler->m_bReadOnly ||
                               (iType == Protocol::Type::Mac && !m_bProductionMode);
        // Has to follow setFlags(), which would switch Qt::ItemIsEnabled on again for a locked
        // row.
        pRow->setDisabled(bDisabled);
    }
}

// The reverse of fillConfigTable(): each key's row is found by its exact display name and the
// shown text is turned back into the raw value. A key without a row keeps its value, so an empty
// table changes nothing.
void Lorimet::writeTableBack(ProtoHandlerBase* pHandler)
{
    for (auto it = pHandler->m_mapValues.begin(); it != pHandler->m_mapValues.end(); ++it) {
        const QString sName = m_parameterTexts.parameterName(it.key());
        const QList<QTreeWidgetItem*> lstRows = ui->twConfig->findItems(sName, Qt::MatchExactly, 0);
        if (lstRows.isEmpty())
            continue;
        it.value() = ParameterRules::rawValue(pHandler->getType(it.key()), lstRows.first()->text(1), m_parameterTexts);
    }
}

void Lorimet::readTimedOut(const QString& sMessage)
{
    statusBar()->clearMessage();
    setWaitCursor(false);
    ui->pbReadConfig->setEnabled(true);
    m_pPrompt->critical(this, tr("Fehler"), sMessage);
    // Set before the call so that Abort goes straight to dropping the session and entering Idle,
    // without asking about changes; Abort then resets it.
    m_bReadTimeout = true;
    on_pbAbort_clicked();
}

// The table goes back into the handler first, because the test for changes below works on the
// handler's values. Any answer other than Yes leaves the session and the state as they are, though
// the edited values stay in the handler.
void Lorimet::on_pbAbort_clicked()
{
    ProtoHandlerBase* pHandler = currentHandler();
    if (pHandler)
        writeTableBack(pHandler);
    // Without a shown table (bad checksum) nothing can have been edited, even though the
    // rebuilt datagram differs from the received one in its checksum.
    const bool bTableShown = ui->twConfig->topLevelItemCount() > 0;
    if (!m_bReadTimeout && pHandler && bTableShown && pHandler->submitConfig(m_pLink->socket(), m_sCurrentIp, false)) {
        if (m_pPrompt->question(this, QStringLiteral("Frage"),
                                QStringLiteral("Die Konfiguration wurde geändert!\n"
                                               "Sollen die Änderungen verworfen werden?")) != QMessageBox::Yes)
            return;
    }
    // A read still pending ends here with the session: no time-out box once the user has left.
    dropSession();
    m_bReadTimeout = false;
    statusBar()->clearMessage();
    enterState(ConfigWorkflow::State::Idle);
}

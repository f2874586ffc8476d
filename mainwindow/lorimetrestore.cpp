// The backup dialog and what follows a restore: the window waits for the device's
// acknowledgement as after a transfer.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "appsettings.h"
#include "backuploader.h"
#include "globaldata.h"
#include "logcategories.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"

#include <QTimer>
#include <QTreeWidgetItem>

namespace {
const char kIconTransfer[] = ":/Lorimet/Resources/transfer.png";
} // namespace

void Lorimet::on_pbRestore_clicked()
{
    ProtoHandlerBase* pHandler = currentHandler();
    if (!pHandler)
        return;
    BackupLoader dialog(this, m_pPrompt.get());
    connect(&dialog, &BackupLoader::loadBackupClicked, this, &Lorimet::on_loadBackupFile);
    dialog.setContext(pHandler, this, m_pSocket);
    dialog.exec();

    if (listBackupFiles(pHandler).isEmpty())
        ui->pbRestore->hide();
    else if (m_bBackup)
        ui->pbRestore->show();
}

void Lorimet::on_loadBackupFile()
{
    m_bIpChanged = false;
    ProtoHandlerBase* pHandler = currentHandler();
    if (!pHandler)
        return;
    if (pHandler->m_mapValues.value(QLatin1String(Protocol::Key::LocalIp)) != pHandler->m_sIp)
        m_bIpChanged = true;

    logSentDatagram(QStringLiteral("restoring backup"), pHandler->m_baConfig);

    // Red where the restored value differs from the device's, as edits are marked: after a
    // refusal or a time-out the table shows what was not taken.
    for (int i = 0; i < ui->twConfig->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pRow = ui->twConfig->topLevelItem(i);
        const QString sKey = pRow->data(0, Qt::UserRole).toString();
        if (pHandler->m_mapValues.value(sKey) != pHandler->m_mapValuesRead.value(sKey))
            pRow->setForeground(1, Qt::red);
    }

    m_iChecksum = pHandler->calcChecksum();
    qCDebug(lcWindow).noquote() << QStringLiteral("Checksumme : ") + QString::number(m_iChecksum);
    m_pAckTimer->start(AppSettings::parseInt(m_sAckTimeout));
    enterState(ConfigWorkflow::State::Transferring);
    qCDebug(lcWindow).noquote() << QStringLiteral(">>> Übertrage Konfiguration...");
    ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconTransfer)));
    statusBar()->showMessage(tr("Stelle Backup wieder her..."));
}

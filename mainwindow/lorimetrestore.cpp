// The backup dialog and what follows a restore: the session writes the backup's datagram and
// the window waits for the device's acknowledgement as after a transfer.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "backuploader.h"
#include "devicesession.h"
#include "logcategories.h"
#include "protohandlerbase.h"
#include "userprompt.h"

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
    dialog.setContext(pHandler, this);
    dialog.exec();

    if (listBackupFiles(pHandler).isEmpty())
        ui->pbRestore->hide();
    else if (m_bBackup)
        ui->pbRestore->show();
}

void Lorimet::on_loadBackupFile(const QByteArray& baBackup)
{
    ProtoHandlerBase* pHandler = currentHandler();
    if (!pHandler)
        return;
    // The handler takes the backup's values (the table shows them), the datagram goes out and
    // the session enters Transferring.
    DeviceSession* pSession = sessionForCurrent(false);
    pSession->restore(baBackup);
    if (pSession->stage() != DeviceSession::Stage::Transferring) {
        // Not sent: nothing can answer it.
        leaveTransfer(DeviceSession::noAcknowledgementText());
        return;
    }

    // Red where the restored value differs from the device's, as edits are marked: after a
    // refusal or a time-out the table shows what was not taken.
    for (int i = 0; i < ui->twConfig->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pRow = ui->twConfig->topLevelItem(i);
        const QString sKey = pRow->data(0, Qt::UserRole).toString();
        if (pHandler->m_mapValues.value(sKey) != pHandler->m_mapValuesRead.value(sKey))
            pRow->setForeground(1, Qt::red);
    }

    qCDebug(lcWindow).noquote() << QStringLiteral("Checksumme : ") + QString::number(pSession->checksumSent());
    qCDebug(lcWindow).noquote() << QStringLiteral(">>> Übertrage Konfiguration...");
    ui->pbSubmitChanges->setIcon(QIcon(QLatin1String(kIconTransfer)));
    statusBar()->showMessage(tr("Stelle Backup wieder her..."));
}

// Workflow slots whose behaviour is still to be written: configuration read,
// editing, transfer, files, backups, printing, help and the service tools.
#include "lorimet.h"

void Lorimet::on_newConfig(QString, bool) {}
void Lorimet::on_twConfig_itemDoubleClicked(QTreeWidgetItem*, int) {}
void Lorimet::on_twConfig_itemClicked(QTreeWidgetItem*, int) {}
void Lorimet::on_pbSubmitChanges_clicked() {}
void Lorimet::on_writeConfig(bool) {}
void Lorimet::on_ReconnectRefresh() {}
void Lorimet::on_pbReadConfig_clicked() {}
void Lorimet::on_pbAbort_clicked() {}
void Lorimet::on_SendAckTimeout() {}
void Lorimet::on_ReadConfigTimeout() {}
void Lorimet::on_pbLoad_clicked() {}
void Lorimet::on_pbSave_clicked() {}
void Lorimet::on_pbBackup_clicked() {}
void Lorimet::on_pbRestore_clicked() {}
void Lorimet::on_loadBackupFile() {}
void Lorimet::on_pbFirmwareUpdate_clicked() {}
void Lorimet::on_actionPrint_triggered() {}
void Lorimet::on_actionHelp_triggered() {}
void Lorimet::on_pbTest_clicked() {}

// Backups: writing and listing a device's backups, the manual backup.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "backupfile.h"
#include "globaldata.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "userprompt.h"

// The files are chosen by the MAC address in the handler's last values, not by its IP address. A
// null handler gives an empty list, so callers can pass currentHandler() unchecked.
QStringList Lorimet::listBackupFiles(ProtoHandlerBase* pHandler) const
{
    if (!pHandler)
        return {};
    return BackupFile::list(QLatin1String(BackupFile::kFolder),
                            pHandler->m_mapValues.value(QLatin1String(Protocol::Key::MacAddress)));
}

QString Lorimet::createBackup(bool bAutomatic, const QString& sComment)
{
    // Cleared first because a missing handler also returns an empty path but sets no text; a
    // message from an earlier failure would otherwise appear in the next error box.
    m_sBackupError.clear();
    ProtoHandlerBase* pHandler = currentHandler();
    if (!pHandler)
        return QString();

    const BackupFile::Written written =
        BackupFile::write(*pHandler, QLatin1String(BackupFile::kFolder), bAutomatic, sComment);
    const QString& sPath = written.sPath;
    const SettingsFileWriter::Result& result = written.result;
    if (!result.ok()) {
        m_sBackupError = writeFailureText(result, sPath);
        GlobalData::log(
            QStringLiteral(">>ERR: backup file \"%1\" could not be written: %2").arg(sPath, result.sDetail));
        return QString();
    }
    return sPath;
}

void Lorimet::on_pbBackup_clicked()
{
    if (!currentHandler())
        return;
    // bOk tells a cancelled dialog from an empty comment: confirming with no text still writes a
    // backup.
    bool bOk = false;
    const QString sComment =
        m_pPrompt->getText(this, tr("Texteingabe"),
                           tr("Bitte geben Sie einen Kommentar zur Beschreibung der Sicherung ein:"), QString(), &bOk);
    if (!bOk)
        return;

    const QString sPath = createBackup(false, sComment);
    if (sPath.isEmpty()) {
        m_pPrompt->critical(this, tr("Fehler"),
                            tr("Die Sicherung der zuletzt ausgelesenen Gerätekonfiguration\nkonnte nicht angelegt "
                               "werden:\n\n") +
                                m_sBackupError);
        return;
    }
    // Shown from "/backup" on: the path without its leading ".".
    m_pPrompt->information(this, tr("Hinweis"),
                           tr("Ein Backup der zuletzt ausgelesenen Gerätekonfiguration\nwurde in folgender Datei "
                              "angelegt:\n\n") +
                               sPath.mid(1));
    // workflowConditions() looks for backups only when a state is entered, so a device's first
    // backup would not bring up the restore button until the next state change. The list is read
    // again here instead, and only while backups are switched on.
    if (m_bBackup && !listBackupFiles(currentHandler()).isEmpty())
        ui->pbRestore->show();
}

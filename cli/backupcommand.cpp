/*
 * Saves the configuration already read from each device that is still pending into a backup file
 * of its own, then ends the run with the summary. A file that cannot be written fails its own
 * target, and the loop goes on with the next.
 */
#include "backupcommand.h"

#include "backupfile.h"
#include "fleetrunner.h"
#include "globaldata.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"

#include <QDateTime>
#include <QDir>

void BackupCommand::afterFetch(FleetRunner& runner)
{
    const QDir folder(runner.folder());
    for (FleetTarget& target : runner.targets()) {
        // Targets with another result have already ended and keep it.
        if (target.m_result != FleetTarget::Result::Pending)
            continue;
        const ProtoHandlerBase* pHandler = target.m_pSession->handler();
        const BackupFile backup =
            BackupFile::of(pHandler->m_mapInfo, pHandler->m_mapValuesRead, pHandler->m_baConfig,
                           pHandler->calcChecksum(), false, runner.options().m_sComment, QDateTime::currentDateTime());
        // The name uses the time stored in the backup, not a second clock reading, so the two
        // agree.
        const QString sPath = BackupFile::freePath(
            folder.filePath(QStringLiteral("backup")), pHandler->m_sTypeId,
            pHandler->m_mapValuesRead.value(QLatin1String(Protocol::Key::MacAddress)), backup.m_dtCreated);
        const SettingsFileWriter::Result result = backup.save(sPath);
        if (result.ok()) {
            target.m_result = FleetTarget::Result::Done;
            target.m_sDetail = folder.relativeFilePath(sPath);
        } else {
            GlobalData::log(
                QStringLiteral(">>ERR: backup file \"%1\" could not be written: %2").arg(sPath, result.sDetail));
            target.m_result = FleetTarget::Result::Failed;
            target.m_sDetail = QStringLiteral("%1 could not be written: %2").arg(sPath, result.sDetail);
        }
    }
    runner.finishWithSummary(runner.out());
}

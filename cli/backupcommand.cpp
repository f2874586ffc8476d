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
        if (target.m_result != FleetTarget::Result::Pending)
            continue;
        const ProtoHandlerBase* pHandler = target.m_pSession->handler();
        const BackupFile::Written written =
            BackupFile::write(*pHandler, folder.filePath(QStringLiteral("backup")), false, runner.options().m_sComment);
        const QString& sPath = written.sPath;
        const SettingsFileWriter::Result& result = written.result;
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

/*
 * Ends a read once the devices have been fetched: each target still Pending becomes Done, its
 * configuration goes into a file when an output path is set, and the handlers are then printed
 * together as JSON or as a table. The loop settles the results before finishWithSummary is called.
 */
#include "readcommand.h"

#include "configfile.h"
#include "fleetoutput.h"
#include "fleetrunner.h"
#include "globaldata.h"
#include "protohandlerbase.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

void ReadCommand::afterFetch(FleetRunner& runner)
{
    const FleetOptions& options = runner.options();
    QList<FleetTarget>& lstTargets = runner.targets();
    QList<const ProtoHandlerBase*> lstHandlers;
    for (FleetTarget& target : lstTargets) {
        // A target no longer Pending got its result earlier; it keeps that and is neither printed
        // nor exported.
        if (target.m_result != FleetTarget::Result::Pending)
            continue;
        const ProtoHandlerBase* pHandler = target.m_pSession->handler();
        lstHandlers << pHandler;
        target.m_result = FleetTarget::Result::Done;
        if (options.m_sOut.isEmpty())
            continue;
        // One device: the file named; several (or a folder named): the window's default names there.
        QString sPath = options.m_sOut;
        // The count includes the targets skipped above, so with two devices of which one failed
        // the path still means a folder. A trailing slash names a folder that need not exist yet.
        if (lstTargets.size() > 1 || QFileInfo(sPath).isDir() || sPath.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(sPath);
            sPath = QDir(sPath).filePath(ConfigFile::defaultName(pHandler->m_mapInfo, pHandler->m_mapValues) +
                                         QStringLiteral(".cfg"));
        }
        ConfigFile file;
        file.m_dtSaved = QDateTime::currentDateTime();
        file.m_mapId = ConfigFile::identification(pHandler->m_mapInfo);
        for (auto it = pHandler->m_mapValues.cbegin(); it != pHandler->m_mapValues.cend(); ++it)
            file.setValue(it.key(), it.value());
        const SettingsFileWriter::Result result = file.save(sPath);
        if (result.ok()) {
            target.m_sDetail = sPath;
        } else {
            GlobalData::log(QStringLiteral(">>ERR: error writing config file \"%1\": %2").arg(sPath, result.sDetail));
            // Replaces the Done set above. The handler is already in the list, so the
            // configuration is printed all the same.
            target.m_result = FleetTarget::Result::Failed;
            target.m_sDetail = QStringLiteral("%1 could not be written: %2").arg(sPath, result.sDetail);
        }
    }
    if (options.m_sFormat == QLatin1String("json"))
        runner.out() << FleetOutput::configJson(lstHandlers, runner.texts());
    else
        runner.out() << FleetOutput::configTable(lstHandlers, runner.texts());
    // The summary goes to the error stream, which keeps it out of the configurations a script
    // parses.
    runner.finishWithSummary(runner.err());
}

/*
 * Plans, shows and writes configuration changes for the set, apply and restore commands. prepare
 * settles the file name, beforeFetch names the addresses to ask first, and afterFetch plans every
 * pending target from what was read, prints the changes and marks the targets to write with
 * m_bWrite. Errors are gathered over all targets before anything goes out, so one bad value holds
 * back the whole run; a dry run or an unconfirmed question ends it there as well. write then
 * queues the marked targets and collects their outcomes.
 */
#include "changecommand.h"

#include "backupfile.h"
#include "configchanges.h"
#include "configfile.h"
#include "configplan.h"
#include "datagrams.h"
#include "devicelink.h"
#include "fleetoutput.h"
#include "fleetrunner.h"
#include "globaldata.h"
#include "parameterrules.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "restorecheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace {
// The argument is expected in the short form of the key, as it is not shortened here; letter case
// does not matter.
bool isLocalIp(const QString& sShortKey)
{
    return sShortKey.compare(ConfigFile::shortKey(QLatin1String(Protocol::Key::LocalIp)), Qt::CaseInsensitive) == 0;
}
} // namespace

bool ChangeCommand::prepare(FleetRunner& runner)
{
    FleetOptions& options = runner.options();
    if (options.m_command == FleetOptions::Command::Restore) {
        // A backup may be named as the backup dialog lists it, without its folder.
        const QString sInBackups = QDir(runner.folder()).filePath(QStringLiteral("backup/") + options.m_sFile);
        // A file that exists under the name as given wins; the backup folder is tried only when
        // there is none. The resolved path is stored in the options because beforeFetch and
        // afterFetch open the file by that name again.
        if (!QFileInfo(options.m_sFile).isFile() && QFileInfo(sInBackups).isFile())
            options.m_sFile = sInBackups;
        if (!QFileInfo(options.m_sFile).isFile()) {
            runner.err() << "lorimet-cli: no backup file " << options.m_sFile << "\n";
            return false;
        }
    }
    if (options.m_command == FleetOptions::Command::Apply && !QFileInfo(options.m_sFile).isFile()) {
        runner.err() << "lorimet-cli: no configuration file " << options.m_sFile << "\n";
        return false;
    }
    return true;
}

bool ChangeCommand::beforeFetch(FleetRunner& runner, const QStringList& lstIps, QStringList* plstAsk)
{
    const FleetOptions& options = runner.options();
    const bool bSetsAddress = std::any_of(options.m_lstAssignments.cbegin(), options.m_lstAssignments.cend(),
                                          [](const auto& a) { return isLocalIp(a.first); });
    // The same address would go to every target, so this is refused before any of them is read.
    if (bSetsAddress && lstIps.size() > 1) {
        runner.err() << "lorimet-cli: LOCAL_IP gives a device its own address: set it on one device at a time.\n";
        runner.finishWith(FleetRunner::ExitCode::BadInput);
        return false;
    }
    // The window knows every device of its search; asked first, a device already at the new
    // address joins the list here, and the address rule refuses to give it away twice.
    QStringList lstNewAddresses;
    for (const auto& assignment : options.m_lstAssignments) {
        if (isLocalIp(assignment.first))
            lstNewAddresses << assignment.second.trimmed();
    }
    // A file given to many devices leaves each its own address; given to one, it may move it.
    if (options.m_command == FleetOptions::Command::Apply && lstIps.size() == 1)
        lstNewAddresses << ConfigFile::read(options.m_sFile).value(QLatin1String(Protocol::Key::LocalIp)).trimmed();
    // A backup moves its device to the address it holds.
    if (options.m_command == FleetOptions::Command::Restore)
        lstNewAddresses << BackupFile::read(options.m_sFile)
                               .m_mapConfig.value(ConfigFile::shortKey(QLatin1String(Protocol::Key::LocalIp)))
                               .trimmed();
    // Text that is no IPv4 address, such as the empty value from a file without the key, is
    // skipped without an error; the value itself is judged in planning.
    for (const QString& sAddress : qAsConst(lstNewAddresses)) {
        if (ParameterRules::isDottedIpv4(sAddress))
            *plstAsk << sAddress;
    }
    return true;
}

// Ends in one of three ways: an identical backup returns true without setting m_bWrite, so nothing
// is written; a refused one sets Refused and returns false; otherwise the target is marked for
// writing and the result is true. Rule errors do not change the return value: they go to
// plstErrors, which stops the run in afterFetch.
bool ChangeCommand::planRestore(FleetRunner& runner, FleetTarget& target, const BackupFile& backup,
                                const QSet<QString>& setListed, QStringList* plstErrors, QStringList* plstChanges)
{
    const ProtoHandlerBase* pHandler = target.m_pSession->handler();
    const QByteArray& baBackup = backup.m_baBinary;
    QString sRefusal;
    switch (RestoreCheck::check(baBackup, *pHandler)) {
    case RestoreCheck::Verdict::Identical:
        target.m_result = FleetTarget::Result::Unchanged;
        target.m_sDetail = QStringLiteral("backup and device configuration are identical");
        return true;
    case RestoreCheck::Verdict::NoConfiguration:
        sRefusal = QStringLiteral("the backup file holds no valid device configuration");
        break;
    case RestoreCheck::Verdict::ForeignType:
        sRefusal = QStringLiteral("the backup holds the configuration of another device type (\"%1\")")
                       .arg(Protocol::configTypeId(baBackup));
        break;
    case RestoreCheck::Verdict::LengthDiffers:
        sRefusal = QStringLiteral("the backup's configuration has %1 bytes, the device's %2")
                       .arg(baBackup.size())
                       .arg(pHandler->m_baConfig.size());
        break;
    case RestoreCheck::Verdict::BadChecksum:
        sRefusal = QStringLiteral("the backup's configuration is damaged: its checksum is wrong");
        break;
    case RestoreCheck::Verdict::ForeignMac:
        // Decoded here just to name the backup's own MAC address in the message.
        sRefusal = QStringLiteral("the backup belongs to the device with MAC address %1")
                       .arg(RestoreCheck::decode(baBackup, *pHandler)
                                .mapValues.value(QLatin1String(Protocol::Key::MacAddress)));
        break;
    case RestoreCheck::Verdict::Restore:
        break;
    }
    // An empty sRefusal stands for the Restore verdict, so a new refusing case must fill it or the
    // backup would go through.
    if (!sRefusal.isEmpty()) {
        GlobalData::log(
            QStringLiteral(">>ERR: backup file \"%1\" not restored: %2").arg(runner.options().m_sFile, sRefusal));
        target.m_result = FleetTarget::Result::Refused;
        target.m_sDetail = sRefusal;
        return false;
    }
    const QString sIp = target.m_pSession->ip();
    // The decoded values serve the rule check and the list of changes; what goes to the session is
    // the binary block itself, kept in m_baRestore.
    const RestoreCheck::Decoded decoded = RestoreCheck::decode(baBackup, *pHandler);
    const ConfigPlan plan = ConfigPlan::forBackup(*pHandler, decoded.mapValues, runner.texts(), setListed);
    for (const QString& sError : plan.m_lstErrors)
        *plstErrors << sIp + QStringLiteral(": ") + sError;
    // Warnings are told but do not stop the restore, unlike the errors above.
    for (const QString& sWarning : plan.m_lstWarnings)
        runner.err() << sIp << ": " << sWarning << " (restored as the backup holds it)\n";
    *plstChanges = ConfigChanges::lines(pHandler->m_mapValuesRead, decoded.mapValues, decoded.mapTypes, runner.texts());
    target.m_baRestore = baBackup;
    target.m_bWrite = true;
    return true;
}

void ChangeCommand::afterFetch(FleetRunner& runner)
{
    const FleetOptions& options = runner.options();
    QList<FleetTarget>& lstTargets = runner.targets();
    QTextStream& out = runner.out();
    QTextStream& err = runner.err();
    // Every address the link knows, so that planning can tell when a new address is already in
    // use.
    QSet<QString> setListed;
    for (const QString& sIp : runner.link()->addresses())
        setListed.insert(sIp);
    ConfigFile file;
    BackupFile backup;
    // Read once before the loop, so all targets are planned from the same content.
    if (options.m_command == FleetOptions::Command::Apply)
        file = ConfigFile::read(options.m_sFile);
    if (options.m_command == FleetOptions::Command::Restore)
        backup = BackupFile::read(options.m_sFile);

    QStringList lstErrors;
    bool bBadBackup = false; // refused before sending: bad input, as a value that fails its rule
    for (FleetTarget& target : lstTargets) {
        if (target.m_result != FleetTarget::Result::Pending)
            continue;
        const ProtoHandlerBase* pHandler = target.m_pSession->handler();
        const QString sIp = target.m_pSession->ip();
        QStringList lstChanges;
        if (options.m_command == FleetOptions::Command::Restore) {
            if (!planRestore(runner, target, backup, setListed, &lstErrors, &lstChanges))
                bBadBackup = true;
        } else {
            // For a file the last argument tells whether several devices were given. It counts all
            // targets, also those that ended before planning, so a device that did not answer does
            // not turn the run into one for a single device.
            const ConfigPlan plan =
                options.m_command == FleetOptions::Command::Set
                    ? ConfigPlan::forAssignments(*pHandler, options.m_lstAssignments, runner.texts(), setListed)
                    : ConfigPlan::forFile(*pHandler, file, runner.texts(), setListed, lstTargets.size() > 1);
            for (const QString& sError : plan.m_lstErrors)
                lstErrors << sIp + QStringLiteral(": ") + sError;
            if (plan.m_bIncomplete)
                err << sIp << ": "
                    << FleetOutput::oneLine(QCoreApplication::translate(
                           "Lorimet", "Die Konfigurationsdatei ist unvollständig:\n\n"
                                      "Es konnten nicht alle Parameterwerte geladen werden!"))
                    << "\n";
            // A file value that fails its rule is an error as a typed one is: nothing goes anywhere.
            for (const auto& refused : plan.m_lstRefused)
                lstErrors << sIp + QStringLiteral(": %1: \"%2\" is invalid").arg(refused.first, refused.second);
            // Added only when the device is not refused as a whole, so a refusal does not draw a
            // second message.
            if (!plan.isRefused() && plan.m_bNothingUsable)
                lstErrors << sIp + QStringLiteral(": %1 holds no value for a %2")
                                       .arg(QFileInfo(options.m_sFile).fileName(), pHandler->m_sTypeText);
            // A refused plan adds no error by itself, so the other targets can still be written. A
            // refused backup, by contrast, stops the run.
            if (plan.isRefused()) {
                target.m_result = FleetTarget::Result::Refused;
                target.m_sDetail = plan.m_sRefusal;
            } else if (!plan.changesSomething()) {
                target.m_result = FleetTarget::Result::Unchanged;
            } else {
                lstChanges = plan.m_lstChanges;
                target.m_mapValues = plan.m_mapValues;
                target.m_bWrite = true;
            }
        }
        if (!target.m_bWrite)
            continue;
        out << sIp << " (" << pHandler->m_sTypeText << ", \"" << pHandler->m_sDescription << "\"):\n";
        for (const QString& sChange : qAsConst(lstChanges))
            out << "  " << sChange << "\n";
    }

    // A refused backup has its reason in the target's detail and not in lstErrors, so the summary
    // is printed to show it.
    if (bBadBackup)
        runner.printSummary(out);
    // Some targets may already carry m_bWrite at this point; returning before write is called is
    // what keeps them unsent.
    if (!lstErrors.isEmpty() || bBadBackup) {
        for (const QString& sError : qAsConst(lstErrors))
            err << sError << "\n";
        err << "lorimet-cli: nothing was sent.\n";
        runner.finishWith(FleetRunner::ExitCode::BadInput);
        return;
    }
    // With 0 targets to write the question below is skipped, and write runs with an empty index
    // list.
    const int iToWrite = static_cast<int>(
        std::count_if(lstTargets.cbegin(), lstTargets.cend(), [](const FleetTarget& t) { return t.m_bWrite; }));
    // Comes before the question, so --dry-run wins over --yes. Unmarked targets keep their result,
    // such as Unchanged.
    if (options.m_bDryRun) {
        for (FleetTarget& target : lstTargets) {
            if (target.m_bWrite) {
                target.m_result = FleetTarget::Result::WouldChange;
                target.m_sDetail = QStringLiteral("dry run: nothing sent");
            }
        }
        runner.finishWithSummary(out);
        return;
    }
    if (iToWrite > 0 && !options.m_bYes) {
        const QString sQuestion = QStringLiteral("Write to %1 %2? [y/N] ")
                                      .arg(iToWrite)
                                      .arg(iToWrite == 1 ? QStringLiteral("device") : QStringLiteral("devices"));
        // m_confirm is a callable that may be empty; without one there is nobody to ask, and the
        // run ends as bad input rather than writing unasked.
        if (!runner.m_confirm) {
            err << "lorimet-cli: not on a terminal: give --yes to write. Nothing was sent.\n";
            runner.finishWith(FleetRunner::ExitCode::BadInput);
            return;
        }
        // The changes may still sit in the stream's buffer; flushing puts them out before the
        // question that is about them.
        out.flush();
        if (!runner.m_confirm(sQuestion)) {
            err << "lorimet-cli: not confirmed. Nothing was sent.\n";
            runner.finishWith(FleetRunner::ExitCode::BadInput);
            return;
        }
    }
    write(runner);
}

// Hands the marked targets to the runner's queue by their index in the target list. The first
// function starts the work of one session; the last takes the outcomes and ends the run.
void ChangeCommand::write(FleetRunner& runner)
{
    QList<FleetTarget>& lstTargets = runner.targets();
    QList<int> lstIndexes;
    for (int i = 0; i < lstTargets.size(); ++i) {
        if (lstTargets.at(i).m_bWrite)
            lstIndexes << i;
    }
    // Empty with AUTOBACKUP off. The folder goes to plain writes only; a restore is started
    // without one.
    const QString sBackupFolder =
        runner.settings().bAutoBackup ? QDir(runner.folder()).filePath(QStringLiteral("backup")) : QString();
    // The functions are written so that they can run after this method has returned: the folder is
    // captured by value, while the references lead to the runner and its own target list, which
    // must not be rebuilt until the queue is done.
    runner.runQueued(
        lstIndexes,
        [&lstTargets, sBackupFolder](DeviceSession* pSession) {
            // The queue passes a session, not an index, so its target is looked up by pointer.
            for (const FleetTarget& target : qAsConst(lstTargets)) {
                if (target.m_pSession != pSession)
                    continue;
                // m_baRestore is filled in planRestore, so an empty one means set or apply, and
                // the planned values are written.
                if (target.m_baRestore.isEmpty())
                    pSession->write(target.m_mapValues, sBackupFolder);
                else
                    pSession->restore(target.m_baRestore);
                return;
            }
        },
        QStringLiteral("write"),
        [&runner, &lstTargets]() {
            for (FleetTarget& target : lstTargets) {
                if (!target.m_bWrite)
                    continue;
                target.takeOutcome();
                // The session's address is no longer the one asked for, for instance after a new
                // LOCAL_IP. The note goes in front of the present detail; trimmed removes the
                // blank left over when that is empty.
                if (target.m_pSession->ip() != target.m_pSession->requestedIp())
                    target.m_sDetail =
                        (QStringLiteral("now at %1. ").arg(target.m_pSession->ip()) + target.m_sDetail).trimmed();
            }
            runner.finishWithSummary(runner.out());
        });
}

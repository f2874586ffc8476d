/*
 * Picks the command object for a parsed command line and supplies the steps a command need not
 * override. set, apply and restore share one class, which tells them apart by the command in the
 * options.
 */
#include "fleetcommand.h"

#include "backupcommand.h"
#include "changecommand.h"
#include "readcommand.h"

FleetCommand::~FleetCommand() = default;

std::unique_ptr<FleetCommand> FleetCommand::create(FleetOptions::Command command)
{
    switch (command) {
    case FleetOptions::Command::Read:
        return std::make_unique<ReadCommand>();
    case FleetOptions::Command::Backup:
        return std::make_unique<BackupCommand>();
    case FleetOptions::Command::Set:
    case FleetOptions::Command::Apply:
    case FleetOptions::Command::Restore:
        return std::make_unique<ChangeCommand>();
    // No object exists for these two, so the caller must handle nullptr.
    case FleetOptions::Command::Search:
    case FleetOptions::Command::None:
        break;
    }
    return nullptr;
}

bool FleetCommand::prepare(FleetRunner& runner)
{
    Q_UNUSED(runner)
    return true;
}

bool FleetCommand::beforeFetch(FleetRunner& runner, const QStringList& lstIps, QStringList* plstAsk)
{
    Q_UNUSED(runner)
    Q_UNUSED(lstIps)
    Q_UNUSED(plstAsk)
    return true;
}

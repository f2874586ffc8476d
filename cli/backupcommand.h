#pragma once

#include "fleetcommand.h"

// backup: a backup file of each device's configuration as read, named and kept as the window
// keeps its own.
class BackupCommand : public FleetCommand
{
public:
    void afterFetch(FleetRunner& runner) override;
};

#pragma once

#include "fleetcommand.h"

// read: the configurations as the window's table shows them, and with --out the window's
// export of each.
class ReadCommand : public FleetCommand
{
public:
    void afterFetch(FleetRunner& runner) override;
};

#pragma once

#include "fleetoptions.h"

#include <QStringList>

#include <memory>

class FleetRunner;

// What one command family does with the devices the runner has found and read. The runner owns
// the settings, the link, the search, the queue and the summary; a command fills these steps.
class FleetCommand
{
public:
    virtual ~FleetCommand();

    static std::unique_ptr<FleetCommand> create(FleetOptions::Command command);

    // Before the network: false ends the run as bad input, the reason already on standard error.
    virtual bool prepare(FleetRunner& runner);
    // The targets known, before they are read: addresses to ask first, so their devices are
    // listed. False: the command has ended the run.
    virtual bool beforeFetch(FleetRunner& runner, const QStringList& lstIps, QStringList* plstAsk);
    // Every target read or ended: the command's own work; it ends the run through the runner.
    virtual void afterFetch(FleetRunner& runner) = 0;
};

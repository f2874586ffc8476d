#pragma once

#include "fleetcommand.h"

#include <QSet>
#include <QString>
#include <QStringList>

class BackupFile;
class FleetTarget;

// set, apply and restore: every device's change planned and shown first; nothing is sent when
// any value fails its rule or a backup is refused; then the question, and the writes.
class ChangeCommand : public FleetCommand
{
public:
    bool prepare(FleetRunner& runner) override;
    bool beforeFetch(FleetRunner& runner, const QStringList& lstIps, QStringList* plstAsk) override;
    void afterFetch(FleetRunner& runner) override;

private:
    // The backup checked against the target; false when it is refused before sending.
    bool planRestore(FleetRunner& runner, FleetTarget& target, const BackupFile& backup, const QSet<QString>& setListed,
                     QStringList* plstErrors, QStringList* plstChanges);
    void write(FleetRunner& runner);
};

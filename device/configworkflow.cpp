/*
 * Decides which controls of the window are enabled or shown while a device configuration is read,
 * edited and written. controlsFor turns a state and the conditions of the current device into a
 * fresh Controls value; it touches no widget and remembers nothing between calls, so the caller
 * applies the result. The object names below are the keys of both maps and tie the result to the
 * widgets.
 */
#include "configworkflow.h"

namespace {
const QString kDevices = QStringLiteral("twDevices");
const QString kSearch = QStringLiteral("pbSearch");
const QString kManualSearch = QStringLiteral("pbManualSearch");
const QString kRead = QStringLiteral("pbReadConfig");
const QString kAbort = QStringLiteral("pbAbort");
const QString kSubmit = QStringLiteral("pbSubmitChanges");
const QString kConfig = QStringLiteral("twConfig");
const QString kLoad = QStringLiteral("pbLoad");
const QString kSave = QStringLiteral("pbSave");
const QString kBackup = QStringLiteral("pbBackup");
const QString kRestore = QStringLiteral("pbRestore");
const QString kTest = QStringLiteral("pbTest");
const QString kFirmware = QStringLiteral("pbFirmwareUpdate");

// Inserting a name again replaces its value, so a later call or insert for the same control wins.
void setAll(ConfigWorkflow::Controls& controls, std::initializer_list<QString> lstNames, bool bEnabled)
{
    for (const QString& sName : lstNames)
        controls.mapEnabled.insert(sName, bEnabled);
}
} // namespace

// The comparison is exact and case-sensitive, and an empty type text is no keyboard.
bool ConfigWorkflow::isKeyboard(const QString& sTypeText)
{
    return sTypeText == QLatin1String("Kestrel/Rurovizudad") || sTypeText == QLatin1String("Merlin/PoE");
}

QString ConfigWorkflow::stateName(State state)
{
    switch (state) {
    case State::Idle:
        return QStringLiteral("Idle");
    case State::Reading:
        return QStringLiteral("Reading");
    case State::Editing:
        return QStringLiteral("Editing");
    case State::Transferring:
        return QStringLiteral("Transferring");
    case State::Reconnecting:
        return QStringLiteral("Reconnecting");
    }
    return QString();
}

ConfigWorkflow::Controls ConfigWorkflow::controlsFor(State state, const Conditions& conditions)
{
    Controls controls;
    switch (state) {
    case State::Idle:
        setAll(controls, {kDevices, kRead}, true);
        setAll(controls, {kAbort, kSubmit, kTest, kLoad, kBackup, kSave, kRestore}, false);
        controls.mapVisible.insert(kRestore, false);
        controls.bClearConfig = true;
        // The two search buttons are absent from both maps here; the delay alone brings them back,
        // one second later.
        controls.iSearchButtonsDelayMs = 1000;
        break;
    case State::Reading:
        setAll(controls, {kDevices, kSearch, kManualSearch, kRead}, false);
        controls.mapEnabled.insert(kAbort, true);
        // Nothing to send before a configuration has arrived.
        controls.mapEnabled.insert(kSubmit, false);
        // For other types pbTest is not named at all, so it stays as the previous state left it.
        if (isKeyboard(conditions.sTypeText))
            controls.mapEnabled.insert(kTest, true);
        controls.bClearConfig = true;
        controls.bWaitCursor = true;
        break;
    case State::Editing:
        setAll(controls, {kDevices, kSearch, kManualSearch, kRead}, false);
        setAll(controls, {kAbort, kConfig, kSave, kBackup, kRestore}, true);
        controls.mapEnabled.insert(kSubmit, !conditions.bReadOnly);
        controls.mapEnabled.insert(kLoad, !conditions.bReadOnly);
        // Enabling pbRestore above does not show it. Without both conditions its visibility is not
        // named, so it stays hidden if Idle was applied before.
        if (conditions.bBackupsExist && conditions.bBackupOn)
            controls.mapVisible.insert(kRestore, true);
        // A writable "Calder" gets pbTest off and pbFirmwareUpdate on; a writable keyboard gets
        // the reverse. With an empty type text pbFirmwareUpdate is not named.
        if (!conditions.sTypeText.isEmpty()) {
            const bool bKeyboard = isKeyboard(conditions.sTypeText);
            const bool bCalder = conditions.sTypeText == QLatin1String("Calder");
            controls.mapEnabled.insert(kTest, bKeyboard && !conditions.bReadOnly);
            controls.mapEnabled.insert(kFirmware, bCalder);
        } else if (conditions.bReadOnly) {
            controls.mapEnabled.insert(kTest, false);
        }
        break;
    case State::Transferring:
    case State::Reconnecting:
        setAll(
            controls,
            {kDevices, kSearch, kManualSearch, kRead, kAbort, kSubmit, kTest, kConfig, kLoad, kSave, kBackup, kRestore},
            false);
        controls.bWaitCursor = true;
        break;
    }
    return controls;
}

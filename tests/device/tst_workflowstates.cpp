// Which controls each state of the configuration workflow sets, without a window.
#include "configworkflow.h"

#include <QTest>

using State = ConfigWorkflow::State;
// Lets State and Conditions travel in a QVariant, which QTest's data columns need. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(ConfigWorkflow::State)
Q_DECLARE_METATYPE(ConfigWorkflow::Conditions)

namespace {
// "name=1" / "name=0" for every control the state sets, in name order.
QStringList enabledList(const ConfigWorkflow::Controls& controls)
{
    // A control the state leaves alone has no entry and so does not appear, which keeps
    // "untouched" apart from "switched off". Lists are compared position by position, so expected
    // entries must stand in name order.
    QStringList lstResult;
    for (auto it = controls.mapEnabled.cbegin(); it != controls.mapEnabled.cend(); ++it)
        lstResult << it.key() + (it.value() ? QStringLiteral("=1") : QStringLiteral("=0"));
    return lstResult;
}

// The remaining conditions keep their defaults; the restore button test sets the two backup flags
// itself.
ConfigWorkflow::Conditions device(const QString& sType, bool bReadOnly = false)
{
    ConfigWorkflow::Conditions conditions;
    conditions.sTypeText = sType;
    conditions.bReadOnly = bReadOnly;
    return conditions;
}
} // namespace

// Passes a state and device conditions to controlsFor() and compares the returned description of
// the controls; no widget is touched. The rows give the enabled entries and the wait cursor,
// controls() derives two more values from the state, and the last test covers visibility.
class TstWorkflowStates : public QObject
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void restoreButtonShownOnlyWithBackups();
};

void TstWorkflowStates::controls_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<ConfigWorkflow::Conditions>("conditions");
    QTest::addColumn<QStringList>("lstEnabled");
    QTest::addColumn<bool>("bWaitCursor");

    // Idle has no entry for pbSearch and pbManualSearch, which the other rows set to 0. Instead,
    // controls() expects a delay of 1000 ms for this state.
    QTest::newRow("Idle") << State::Idle << device(QStringLiteral("Wexford"))
                          << QStringList{"pbAbort=0", "pbBackup=0",        "pbLoad=0", "pbReadConfig=1", "pbRestore=0",
                                         "pbSave=0",  "pbSubmitChanges=0", "pbTest=0", "twDevices=1"}
                          << false;
    // Nothing to send before a configuration has arrived.
    QTest::newRow("Reading a Wexford") << State::Reading << device(QStringLiteral("Wexford"))
                                       << QStringList{"pbAbort=1",  "pbManualSearch=0",  "pbReadConfig=0",
                                                      "pbSearch=0", "pbSubmitChanges=0", "twDevices=0"}
                                       << true;
    // Differs from the Wexford row by pbTest=1 alone. While a Wexford is read, pbTest gets no
    // entry at all, not a 0.
    QTest::newRow("Reading a keyboard") << State::Reading << device(QStringLiteral("Merlin/PoE"))
                                        << QStringList{"pbAbort=1",  "pbManualSearch=0",  "pbReadConfig=0",
                                                       "pbSearch=0", "pbSubmitChanges=0", "pbTest=1",
                                                       "twDevices=0"}
                                        << true;
    // The keyboard gets pbTest=1 and pbFirmwareUpdate=0, the Calder below exactly the reverse;
    // their other entries are the same.
    QTest::newRow("Editing a keyboard") << State::Editing << device(QStringLiteral("Kestrel/Rurovizudad"))
                                        << QStringList{"pbAbort=1",         "pbBackup=1",       "pbFirmwareUpdate=0",
                                                       "pbLoad=1",          "pbManualSearch=0", "pbReadConfig=0",
                                                       "pbRestore=1",       "pbSave=1",         "pbSearch=0",
                                                       "pbSubmitChanges=1", "pbTest=1",         "twConfig=1",
                                                       "twDevices=0"}
                                        << false;
    QTest::newRow("Editing a Calder") << State::Editing << device(QStringLiteral("Calder"))
                                      << QStringList{"pbAbort=1",         "pbBackup=1",       "pbFirmwareUpdate=1",
                                                     "pbLoad=1",          "pbManualSearch=0", "pbReadConfig=0",
                                                     "pbRestore=1",       "pbSave=1",         "pbSearch=0",
                                                     "pbSubmitChanges=1", "pbTest=0",         "twConfig=1",
                                                     "twDevices=0"}
                                      << false;
    // Export and backup stay open on a write-protected device; transfer, test and import do not.
    QTest::newRow("Editing a read-only keyboard")
        << State::Editing << device(QStringLiteral("Merlin/PoE"), true)
        << QStringList{"pbAbort=1",      "pbBackup=1",  "pbFirmwareUpdate=0", "pbLoad=0",   "pbManualSearch=0",
                       "pbReadConfig=0", "pbRestore=1", "pbSave=1",           "pbSearch=0", "pbSubmitChanges=0",
                       "pbTest=0",       "twConfig=1",  "twDevices=0"}
        << false;
    // There is no entry for pbFirmwareUpdate, so both states using this list leave that control as
    // it was.
    const QStringList lstAllOff{"pbAbort=0",         "pbBackup=0",  "pbLoad=0",   "pbManualSearch=0",
                                "pbReadConfig=0",    "pbRestore=0", "pbSave=0",   "pbSearch=0",
                                "pbSubmitChanges=0", "pbTest=0",    "twConfig=0", "twDevices=0"};
    QTest::newRow("Transferring") << State::Transferring << device(QStringLiteral("Wexford")) << lstAllOff << true;
    QTest::newRow("Reconnecting") << State::Reconnecting << device(QStringLiteral("Wexford")) << lstAllOff << true;
}

void TstWorkflowStates::controls()
{
    QFETCH(State, state);
    QFETCH(ConfigWorkflow::Conditions, conditions);
    QFETCH(QStringList, lstEnabled);
    QFETCH(bool, bWaitCursor);
    const ConfigWorkflow::Controls controls = ConfigWorkflow::controlsFor(state, conditions);
    QCOMPARE(enabledList(controls), lstEnabled);
    QCOMPARE(controls.bWaitCursor, bWaitCursor);
    // Follows from the state alone: Idle and Reading clear the configuration, while editing,
    // transferring and reconnecting keep it.
    QCOMPARE(controls.bClearConfig, state == State::Idle || state == State::Reading);
    // Outside Idle the expected value is -1, not 0, which would be a valid delay.
    QCOMPARE(controls.iSearchButtonsDelayMs, state == State::Idle ? 1000 : -1);
}

void TstWorkflowStates::restoreButtonShownOnlyWithBackups()
{
    ConfigWorkflow::Conditions conditions = device(QStringLiteral("Wexford"));
    // The flags are added one at a time. Without them, and then with bBackupsExist alone, Editing
    // must give no visibility entry at all, not an entry of false.
    QVERIFY(!ConfigWorkflow::controlsFor(State::Editing, conditions).mapVisible.contains(QStringLiteral("pbRestore")));
    conditions.bBackupsExist = true;
    QVERIFY(!ConfigWorkflow::controlsFor(State::Editing, conditions).mapVisible.contains(QStringLiteral("pbRestore")));
    conditions.bBackupOn = true;
    // value() returns false for a missing entry, so true proves that the entry exists and is set
    // once both flags are on.
    QCOMPARE(ConfigWorkflow::controlsFor(State::Editing, conditions).mapVisible.value(QStringLiteral("pbRestore")),
             true);
    // Same conditions, other state: the two flags alone do not show the button.
    QCOMPARE(ConfigWorkflow::controlsFor(State::Idle, conditions).mapVisible.value(QStringLiteral("pbRestore")), false);
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TstWorkflowStates)
#include "tst_workflowstates.moc"

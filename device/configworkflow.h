#pragma once

#include <QMap>
#include <QString>

// The states of reading, editing and writing a configuration, and which of the
// window's controls each state sets. Controls a state does not name keep their value.
class ConfigWorkflow
{
public:
    enum class State
    {
        Idle,
        Reading,
        Editing,
        Transferring,
        Reconnecting
    };

    // What the controls of a state depend on besides the state.
    struct Conditions
    {
        QString sTypeText;          // "00_DEVICE_TYPE" of the current device; empty without a handler
        bool bReadOnly = false;     // the device write-protects its configuration
        bool bBackupsExist = false; // the current device has backup files
        bool bBackupOn = false;     // APPLICATION/BACKUP
    };

    struct Controls
    {
        QMap<QString, bool> mapEnabled; // object name -> enabled
        QMap<QString, bool> mapVisible; // object name -> shown
        bool bWaitCursor = false;
        bool bClearConfig = false; // twConfig and the datagram pane are emptied
        // Idle: pbSearch and pbManualSearch come back this much later; -1 leaves them alone.
        int iSearchButtonsDelayMs = -1;
    };

    static Controls controlsFor(State state, const Conditions& conditions);

    static bool isKeyboard(const QString& sTypeText);
    static QString stateName(State state);
};

#pragma once

#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class ConfigFile;
class ParameterTexts;
class ProtoHandlerBase;

// What a command will change on one device, decided from its configuration as read and
// before anything is sent: the new values, the lines "name: old → new", and why a value
// was not taken. Typed values go through the editors' rules, files through the import's.
class ConfigPlan
{
public:
    using Assignment = QPair<QString, QString>; // short key as in the files, value as typed

    // Values typed for the parameters named by short key ("REMOTE_IP", any case). Option rows
    // take a display text of their list or one of the device's raw option values.
    static ConfigPlan forAssignments(const ProtoHandlerBase& handler, const QList<Assignment>& lstAssignments,
                                     const ParameterTexts& texts, const QSet<QString>& setListedIps);
    // A configuration file as the window imports it: identity first, then each value; fixed
    // values and the MAC address are never taken, a missing or invalid value keeps the device's.
    // With bKeepAddress the device keeps its address too (one file for many devices).
    static ConfigPlan forFile(const ProtoHandlerBase& handler, const ConfigFile& file, const ParameterTexts& texts,
                              const QSet<QString>& setListedIps, bool bKeepAddress = false);

    // A backup's values (decoded from its datagram) checked as the editors check them. A backup is a
    // configuration the device once held: only an address that another listed device has is an
    // error; what else the editors would refuse (the reserved default address, a port below 1024)
    // is a warning.
    static ConfigPlan forBackup(const ProtoHandlerBase& handler, const QMap<QString, QString>& mapBackup,
                                const ParameterTexts& texts, const QSet<QString>& setListedIps);

    bool isRefused() const { return !m_sRefusal.isEmpty(); }
    bool hasErrors() const { return !m_lstErrors.isEmpty(); }
    bool changesSomething() const { return !m_lstChanges.isEmpty(); }

    QString m_sRefusal;                          // the device as a whole is not a target (identity, read-only)
    QStringList m_lstErrors;                     // a typed value failed its rule: nothing may be sent anywhere
    bool m_bIncomplete = false;                  // the file lacks values of the device
    bool m_bNothingUsable = false;               // the file holds none of the device's changeable values
    QStringList m_lstWarnings;                   // a backup's values the editors would not take
    QList<QPair<QString, QString>> m_lstRefused; // file values not taken (name, value): the device keeps its own
    QMap<QString, QString> m_mapValues;          // parameter key -> new value, the device's as read elsewhere
    QStringList m_lstChanges;                    // "name: old → new"
};

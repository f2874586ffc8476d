#pragma once

#include "parameterrules.h"
#include "settingsfilewriter.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>

class QSettings;

// A configuration file (*.cfg): when it was written, which device it came from and the
// parameter values in their stored form (option values, not display texts; no off mark).
// Groups SAVE, ID and CONFIG; ID and CONFIG are keyed by short key ("LOCAL_IP").
// Backups share the groups and their rules.
class ConfigFile
{
public:
    // What an import refuses, in the order it is checked.
    enum class Mismatch
    {
        None,
        DeviceType,
        HwVersion,
        SwVersion
    };

    struct Identity
    {
        Mismatch mismatch = Mismatch::None;
        QString sDevice; // the device's value of the first entry that differs
        QString sFile;   // the file's value, empty when missing
    };

    static constexpr char kDefaultFolder[] = "./config";
    static constexpr char kDateTimeFormat[] = "dd.MM.yyyy hh:mm:ss";
    static constexpr char kSaveTimeKey[] = "SAVE/DTIME";
    static constexpr char kIdGroup[] = "ID";
    static constexpr char kConfigGroup[] = "CONFIG";

    // "01_LOCAL_IP" -> "LOCAL_IP"
    static QString shortKey(const QString& sKey);
    // A handler's identification entries as the files keep them: short keys, without the
    // address and the description (both change with the configuration, not with the device).
    static QMap<QString, QString> identification(const QMap<QString, QString>& mapInfo);
    // Hardware version, software version and the MAC digits: "3_010203ST_001A2B100021".
    static QString defaultName(const QMap<QString, QString>& mapInfo, const QMap<QString, QString>& mapValues);

    // The value of parameter key sKey in stored form.
    void setValue(const QString& sKey, const QString& sStored) { m_mapConfig.insert(shortKey(sKey), sStored); }
    bool hasValue(const QString& sKey) const { return m_mapConfig.contains(shortKey(sKey)); }
    QString value(const QString& sKey) const { return m_mapConfig.value(shortKey(sKey)); }

    // The file's identity against a handler's identification entries: type, then hardware, then software.
    Identity checkIdentity(const QMap<QString, QString>& mapInfo) const;

    // Whether a stored value of a file may replace the row's value (context as for editing the row):
    // the device's present value always may, others only as the editors would take them typed,
    // and for option lists only one of the device's own options. *psColumnText is the row's new text.
    static bool takeValue(const ParameterRules::Context& context, const QString& sStored, QString* psColumnText);

    // Writes SAVE/DTIME, ID and CONFIG into sPath; the file's other keys stay.
    SettingsFileWriter::Result save(const QString& sPath) const;
    // What QSettings reads from sPath; a missing or unreadable file gives an empty one.
    static ConfigFile read(const QString& sPath);

    // Shared with the backups.
    static void writeGroups(QSettings& settings, const QDateTime& dtSaved, const QMap<QString, QString>& mapId,
                            const QMap<QString, QString>& mapConfig);
    static QMap<QString, QString> readGroup(QSettings& settings, const QString& sGroup);
    static QString text(const QVariant& value);

    QDateTime m_dtSaved;
    QMap<QString, QString> m_mapId;     // short key -> value
    QMap<QString, QString> m_mapConfig; // short key -> stored value
};

/*
 * Writes and reads configuration files, and decides whether a file fits a device and whether a
 * value from it may go into a row. Handler keys carry a three-character prefix that the files
 * leave out, so a lookup by handler key passes through shortKey. checkIdentity compares the ID
 * entries with a handler's, while takeValue judges one stored value against one row. writeGroups,
 * readGroup and text are shared with BackupFile, so a change to them affects backups too.
 */
#include "configfile.h"

#include "parametertexts.h"

#include <QSettings>
#include <QStringList>

namespace {
// Identification and parameter keys the files name; the handlers fill them.
const QString kDeviceType = QStringLiteral("00_DEVICE_TYPE");
const QString kLocalIp = QStringLiteral("01_LOCAL_IP");
const QString kHwVersion = QStringLiteral("02_HW_VERSION");
const QString kSwVersion = QStringLiteral("03_SW_VERSION");
const QString kDescription = QStringLiteral("04_DESCRIPTION");
const QString kMacAddress = QStringLiteral("99_MAC_ADDRESS");
constexpr int kPrefixLength = 3; // "01_"
} // namespace

QString ConfigFile::shortKey(const QString& sKey)
{
    return sKey.mid(kPrefixLength);
}

QMap<QString, QString> ConfigFile::identification(const QMap<QString, QString>& mapInfo)
{
    QMap<QString, QString> mapId;
    for (auto it = mapInfo.cbegin(); it != mapInfo.cend(); ++it) {
        if (it.key() != kLocalIp && it.key() != kDescription)
            mapId.insert(shortKey(it.key()), it.value());
    }
    return mapId;
}

QString ConfigFile::defaultName(const QMap<QString, QString>& mapInfo, const QMap<QString, QString>& mapValues)
{
    QString sMac = mapValues.value(kMacAddress);
    sMac.remove(QLatin1Char(':'));
    return mapInfo.value(kHwVersion) + QLatin1Char('_') + mapInfo.value(kSwVersion) + QLatin1Char('_') + sMac;
}

ConfigFile::Identity ConfigFile::checkIdentity(const QMap<QString, QString>& mapInfo) const
{
    const struct
    {
        Mismatch mismatch;
        const QString& sKey;
    } checks[] = {
        {Mismatch::DeviceType, kDeviceType}, {Mismatch::HwVersion, kHwVersion}, {Mismatch::SwVersion, kSwVersion}};
    // Stops at the first difference: if both versions differ, only HwVersion is reported, with its
    // two values.
    for (const auto& check : checks) {
        const QString sDevice = mapInfo.value(check.sKey);
        const QString sFile = m_mapId.value(shortKey(check.sKey));
        // An entry missing on both sides compares as two empty texts and so matches.
        if (sDevice != sFile)
            return {check.mismatch, sDevice, sFile};
    }
    return {};
}

bool ConfigFile::takeValue(const ParameterRules::Context& context, const QString& sStored, QString* psColumnText)
{
    const ParameterTexts& texts = *context.pTexts;
    const QString sShown = ParameterRules::shownValue(context.iType, sStored, texts);
    const QString sRaw = ParameterRules::rawValue(context.iType, sShown, texts);
    // Has to come before the option list and the check, so that the device's own value gets
    // through even where those would refuse it.
    if (sRaw == context.sReference) {
        *psColumnText = sShown;
        return true;
    }
    const bool bOptionList = context.iType >= ParameterRules::FirstOption &&
                             context.iType != ParameterRules::DeviceAddress && context.iType != ParameterRules::Fixed;
    // Without any options the list can't decide, and the value goes on to the check.
    if (bOptionList && !context.lstOptions.isEmpty() && !context.lstOptions.contains(sRaw))
        return false;
    // Option rows are typed as their display texts, addresses without the off mark.
    const QString sTyped = context.iType >= ParameterRules::FirstOption ? sShown : sRaw;
    const ParameterRules::Verdict verdict = ParameterRules::check(context, sTyped);
    if (verdict.outcome == ParameterRules::Verdict::Accepted) {
        *psColumnText = verdict.sColumnText;
        return true;
    }
    // An empty description is a description; an empty address or port would leave the device without one.
    if (verdict.outcome == ParameterRules::Verdict::Ignored && context.iType == ParameterRules::Text &&
        sRaw.isEmpty()) {
        psColumnText->clear();
        return true;
    }
    return false;
}

void ConfigFile::writeGroups(QSettings& settings, const QDateTime& dtSaved, const QMap<QString, QString>& mapId,
                             const QMap<QString, QString>& mapConfig)
{
    // Sets single keys and removes none: an entry already in settings but absent from the maps
    // stays as it is.
    settings.setValue(QLatin1String(kSaveTimeKey), dtSaved.toString(QLatin1String(kDateTimeFormat)));
    for (auto it = mapId.cbegin(); it != mapId.cend(); ++it)
        settings.setValue(QLatin1String(kIdGroup) + QLatin1Char('/') + it.key(), it.value());
    for (auto it = mapConfig.cbegin(); it != mapConfig.cend(); ++it)
        settings.setValue(QLatin1String(kConfigGroup) + QLatin1Char('/') + it.key(), it.value());
}

// An unquoted line such as Room 1, Rack 2 arrives as two strings and leaves as one text again.
QString ConfigFile::text(const QVariant& value)
{
    // An unquoted comma in a hand-edited file makes QSettings read a list; the text meant is the whole line.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

QMap<QString, QString> ConfigFile::readGroup(QSettings& settings, const QString& sGroup)
{
    QMap<QString, QString> mapGroup;
    settings.beginGroup(sGroup);
    for (const QString& sKey : settings.childKeys())
        mapGroup.insert(sKey, text(settings.value(sKey)));
    // Left open, the group would prefix the caller's next key: BackupFile::read would then look
    // for CONFIG/DATA/BINARY instead of DATA/BINARY.
    settings.endGroup();
    return mapGroup;
}

SettingsFileWriter::Result ConfigFile::save(const QString& sPath) const
{
    return SettingsFileWriter::write(
        sPath, [this](QSettings& settings) { writeGroups(settings, m_dtSaved, m_mapId, m_mapConfig); }, true);
}

ConfigFile ConfigFile::read(const QString& sPath)
{
    ConfigFile file;
    QSettings settings(sPath, QSettings::IniFormat);
    // A missing or malformed time gives an invalid QDateTime; the groups are read regardless.
    file.m_dtSaved =
        QDateTime::fromString(text(settings.value(QLatin1String(kSaveTimeKey))), QLatin1String(kDateTimeFormat));
    file.m_mapId = readGroup(settings, QLatin1String(kIdGroup));
    file.m_mapConfig = readGroup(settings, QLatin1String(kConfigGroup));
    return file;
}

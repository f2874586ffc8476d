/*
 * Turns a device's configuration into a backup file and back, and names and finds those files. The
 * object is filled from the device's maps and datagram by of, freePath picks an unused name, save
 * writes the object there and read rebuilds one from the file. fileName and list both rely on the
 * MAC digits standing between underscores: a change on one side alone would hide backups from the
 * list. The save time and the ID and CONFIG groups go through ConfigFile, so both kinds of file
 * keep them alike.
 */
#include "backupfile.h"

#include "configfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <algorithm>

QString BackupFile::macDigits(const QString& sMac)
{
    // Works on a copy, as remove changes the string it is called on.
    return QString(sMac).remove(QLatin1Char(':'));
}

QString BackupFile::fileName(const QString& sTypeId, const QString& sMac, const QDateTime& dtCreated)
{
    return sTypeId + QLatin1Char('_') + macDigits(sMac) + QLatin1Char('_') +
           dtCreated.toString(QLatin1String(kStampFormat)) + QStringLiteral(".bak");
}

QString BackupFile::freePath(const QString& sFolder, const QString& sTypeId, const QString& sMac,
                             const QDateTime& dtCreated)
{
    const QDir folder(sFolder);
    const QString sName = fileName(sTypeId, sMac, dtCreated);
    QString sPath = folder.filePath(sName);
    const QString sStem = sName.left(sName.size() - int(qstrlen(".bak")));
    // With A.bak and A-2.bak present, i takes 2 and then 3, and A-3.bak is returned. Nothing is
    // created here, so a second call before the save gives the same path again.
    for (int i = 2; QFileInfo::exists(sPath); ++i)
        sPath = folder.filePath(sStem + QLatin1Char('-') + QString::number(i) + QStringLiteral(".bak"));
    return sPath;
}

QStringList BackupFile::list(const QString& sFolder, const QString& sMac)
{
    // The underscores bound the MAC part, so the digits of one device's MAC never match inside
    // another's name or time stamp, and a device without MAC gets only backups without one.
    const QString sPattern = QStringLiteral("*_") + macDigits(sMac) + QStringLiteral("_*.bak");
    QFileInfoList lstFiles = QDir(sFolder).entryInfoList({sPattern}, QDir::Files);
    // The file's modification time decides, not the stamp in its name, so a backup edited later
    // moves up. Names only break a tie, in descending order.
    std::stable_sort(lstFiles.begin(), lstFiles.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime dtA = a.lastModified();
        const QDateTime dtB = b.lastModified();
        return dtA != dtB ? dtA > dtB : a.fileName() > b.fileName();
    });
    QStringList lstNames;
    for (const QFileInfo& file : qAsConst(lstFiles))
        lstNames << file.fileName();
    return lstNames;
}

SettingsFileWriter::Result BackupFile::save(const QString& sPath) const
{
    return SettingsFileWriter::write(
        sPath,
        [this](QSettings& settings) {
            ConfigFile::writeGroups(settings, m_dtCreated, m_mapId, m_mapConfig);
            settings.setValue(QLatin1String(kModeKey), m_bAutomatic ? 1 : 0);
            // The entry is left out for an automatic backup, even if m_sComment holds a text.
            if (!m_bAutomatic)
                settings.setValue(QLatin1String(kCommentKey), m_sComment);
            // As a byte array, so QSettings writes its @ByteArray(...) notation and reads the same bytes back.
            settings.setValue(QLatin1String(kBinaryKey), QVariant(m_baBinary));
            settings.setValue(QLatin1String(kChecksumKey), m_iChecksum);
        },
        false);
}

BackupFile BackupFile::read(const QString& sPath)
{
    BackupFile backup;
    QSettings settings(sPath, QSettings::IniFormat);
    backup.m_dtCreated =
        QDateTime::fromString(ConfigFile::text(settings.value(QLatin1String(ConfigFile::kSaveTimeKey))),
                              QLatin1String(ConfigFile::kDateTimeFormat));
    // Only the number 1 means automatic; a missing entry or one that isn't a number gives 0 and
    // counts as made by the user.
    backup.m_bAutomatic = settings.value(QLatin1String(kModeKey)).toInt() == 1;
    backup.m_sComment = ConfigFile::text(settings.value(QLatin1String(kCommentKey)));
    backup.m_mapId = ConfigFile::readGroup(settings, QLatin1String(ConfigFile::kIdGroup));
    backup.m_mapConfig = ConfigFile::readGroup(settings, QLatin1String(ConfigFile::kConfigGroup));
    backup.m_baBinary = settings.value(QLatin1String(kBinaryKey)).toByteArray();
    backup.m_iChecksum = settings.value(QLatin1String(kChecksumKey)).toInt();
    return backup;
}

BackupFile BackupFile::of(const QMap<QString, QString>& mapInfo, const QMap<QString, QString>& mapValuesRead,
                          const QByteArray& baConfig, int iChecksum, bool bAutomatic, const QString& sComment,
                          const QDateTime& dtCreated)
{
    BackupFile backup;
    backup.m_dtCreated = dtCreated;
    backup.m_bAutomatic = bAutomatic;
    backup.m_sComment = sComment;
    backup.m_mapId = ConfigFile::identification(mapInfo);
    // Stores 01_LOCAL_IP as LOCAL_IP. Two keys that differ only in their prefix would fall
    // together, and the later one in key order would win.
    for (auto it = mapValuesRead.cbegin(); it != mapValuesRead.cend(); ++it)
        backup.m_mapConfig.insert(ConfigFile::shortKey(it.key()), it.value());
    backup.m_baBinary = baConfig;
    backup.m_iChecksum = iChecksum;
    return backup;
}

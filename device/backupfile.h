#pragma once

#include "settingsfilewriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

// A backup (*.bak): one device's configuration as it was last read, with the raw datagram
// and its checksum, the groups of a configuration file, and whether the user made it.
// Named type ID + "_" + MAC digits + "_" + yyMMddhhmmss; a device's backups are found by
// its MAC digits.
class BackupFile
{
public:
    static constexpr char kFolder[] = "./backup";
    static constexpr char kStampFormat[] = "yyMMddhhmmss";
    static constexpr char kModeKey[] = "SAVE/MODE";
    static constexpr char kCommentKey[] = "SAVE/COMMENT";
    static constexpr char kBinaryKey[] = "DATA/BINARY";
    static constexpr char kChecksumKey[] = "DATA/CHECKSUM";

    // "00:1A:2B:3C:4D:5E" -> "001A2B3C4D5E"
    static QString macDigits(const QString& sMac);
    static QString fileName(const QString& sTypeId, const QString& sMac, const QDateTime& dtCreated);
    // sFolder + "/" + fileName, or, when a backup of the same second is there already, the same
    // name with "-2", "-3", ... before ".bak": a second backup must never replace the first.
    static QString freePath(const QString& sFolder, const QString& sTypeId, const QString& sMac,
                            const QDateTime& dtCreated);
    // Names (without folder) of the backups of the device with sMac in sFolder, newest first.
    static QStringList list(const QString& sFolder, const QString& sMac);

    // The backup of a device's configuration as last read: its identification entries, its read
    // values (by parameter key) and its datagram with the datagram's checksum sum.
    static BackupFile of(const QMap<QString, QString>& mapInfo, const QMap<QString, QString>& mapValuesRead,
                         const QByteArray& baConfig, int iChecksum, bool bAutomatic, const QString& sComment,
                         const QDateTime& dtCreated);

    // Writes the backup as a new file at sPath.
    SettingsFileWriter::Result save(const QString& sPath) const;
    // Missing keys read as empty texts, mode 0 (by the user), checksum 0 and no bytes.
    static BackupFile read(const QString& sPath);

    QDateTime m_dtCreated;
    bool m_bAutomatic = false;
    QString m_sComment;                 // kept only for a backup made by the user
    QMap<QString, QString> m_mapId;     // short key -> value
    QMap<QString, QString> m_mapConfig; // short key -> value as the handler keeps it
    QByteArray m_baBinary;              // the configuration datagram byte for byte
    int m_iChecksum = 0;                // its checksum sum, not reduced to 16 bits
};

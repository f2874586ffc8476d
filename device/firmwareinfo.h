#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A Calder firmware file (*.dat): whole blocks of 512 bytes, the first eight bytes a
// header (identifier, type, file version, one byte unused, number of data blocks).
// Only checked and described, never sent.
class FirmwareInfo
{
public:
    static constexpr qint64 kBlockSize = 512;
    static constexpr int kHeaderSize = 8;
    // Far beyond any firmware (255 data blocks at most); a larger file is refused before it is read.
    static constexpr qint64 kMaxSize = 16 * 1024 * 1024;

    // Whole blocks, at least one: an empty file has no header and is no firmware.
    static bool isAcceptedSize(qint64 iSize);

    // The six information lines of an accepted file; fields beyond the end of baContent are empty.
    static QStringList infoLines(const QString& sPath, const QByteArray& baContent);

    static QString identifier(const QByteArray& baContent);
    static QString type(const QByteArray& baContent);
    static QString fileVersion(const QByteArray& baContent);
    static QString dataBlocks(const QByteArray& baContent);
};

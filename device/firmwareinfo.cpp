/*
 * Checks the size of a firmware file and turns its header bytes into readable lines. infoLines
 * collects the results of the field readers, each of which picks its byte or bytes by a fixed
 * offset and copes with content that is too short.
 */
#include "firmwareinfo.h"

namespace {
constexpr int kIdentifierOffset = 0;
constexpr int kIdentifierLength = 4;
constexpr int kTypeOffset = 4;
constexpr int kVersionOffset = 5;
constexpr int kBlocksOffset = 7;

// The bytes at iOffset as UTF-8, up to the first zero byte.
QString textField(const QByteArray& baContent, int iOffset, int iLength)
{
    // mid() cuts at the end of the content, so a short file gives a shorter or empty field instead
    // of an access out of bounds.
    QByteArray baField = baContent.mid(iOffset, iLength);
    const int iZero = baField.indexOf('\0');
    if (iZero >= 0)
        baField.truncate(iZero);
    return QString::fromUtf8(baField);
}
} // namespace

bool FirmwareInfo::isAcceptedSize(qint64 iSize)
{
    // 1024 passes as two blocks; 1000 fails because 488 bytes are left over.
    return iSize > 0 && iSize <= kMaxSize && iSize % kBlockSize == 0;
}

QString FirmwareInfo::identifier(const QByteArray& baContent)
{
    return textField(baContent, kIdentifierOffset, kIdentifierLength);
}

QString FirmwareInfo::type(const QByteArray& baContent)
{
    return textField(baContent, kTypeOffset, 1);
}

QString FirmwareInfo::fileVersion(const QByteArray& baContent)
{
    if (baContent.size() <= kVersionOffset)
        return QString();
    // The version byte is read as signed: 0xFF gives "-1".
    return QString::number(static_cast<qint8>(baContent.at(kVersionOffset)));
}

QString FirmwareInfo::dataBlocks(const QByteArray& baContent)
{
    if (baContent.size() <= kBlocksOffset)
        return QString();
    // Read as unsigned, unlike the version, so 0xFF gives "255".
    return QString::number(static_cast<quint8>(baContent.at(kBlocksOffset)));
}

QStringList FirmwareInfo::infoLines(const QString& sPath, const QByteArray& baContent)
{
    return {QStringLiteral("Filename: \"") + sPath + QLatin1Char('"'),
            QStringLiteral("Filesize: ") + QString::number(baContent.size()) + QStringLiteral(" bytes"),
            QStringLiteral("Id=") + identifier(baContent),
            QStringLiteral("Type=") + type(baContent),
            QStringLiteral("Fileversion=") + fileVersion(baContent),
            QStringLiteral("Datablocks=") + dataBlocks(baContent)};
}

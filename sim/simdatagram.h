#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The devices' side of the wire: how a device lays out its configuration datagram and its
// identification reply. Written from the device's point of view and kept apart from the
// application's handlers.
class SimDatagram
{
public:
    enum Offset
    {
        OffFirmware = 11,
        OffDescription = 20,
        OffMac = 44,
        OffGateway = 50,
        OffMask = 54,
        OffIp = 58,
        OffRemoteIp = 62,
        OffLocalPort = 66,
        OffRemotePort = 68,
        OffReadOnly = 81
    };
    static constexpr int iDescriptionWidth = 24;
    // Room for the furthest family field (the I/O box modules at 99) plus the checksum and final byte.
    static constexpr int iMinLength = 103;
    static constexpr int iDefaultLength = 128;

    // Builds the configuration datagram of a device from the values of its site-file entry.
    static bool build(const QJsonObject& device, QByteArray* pba, QString* pError);

    // Sum of the bytes after the first ':' up to length - 4, as the devices compute it.
    static int sum(const QByteArray& ba);
    static bool checksumOk(const QByteArray& ba);
    static void setChecksum(QByteArray* pba);

    static QString typeId(const QByteArray& ba);
    static QString ipAt(const QByteArray& ba, int iOffset);
    static QString description(const QByteArray& ba);
    static int prefixLength(const QByteArray& ba);
    static bool parseHex(const QString& s, QByteArray* pba);

private:
    static bool putIp(QByteArray* pba, int iOffset, const QJsonValue& value, const QString& sDefault, QString* pError);
    static bool putFamily(QByteArray* pba, const QString& sTypeId, int iHw, const QJsonObject& device, QString* pError);
};

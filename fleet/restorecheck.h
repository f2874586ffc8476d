#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

class ProtoHandlerBase;

// Whether a backup's stored datagram may go to a device, decided from its bytes before anything
// is sent, and what it holds, decoded as the device's own handler decodes it. Needs no widgets.
class RestoreCheck
{
public:
    enum class Verdict
    {
        Restore,         // a sound configuration of this device's type that differs from the device's
        Identical,       // byte for byte the configuration the device reported last
        NoConfiguration, // no configuration datagram at all (for example no DATA/BINARY)
        ForeignType,     // the configuration of another device type
        LengthDiffers,   // not as long as the device's configuration
        BadChecksum,     // its checksum does not match its bytes
        ForeignMac       // a sound configuration of another device: it would give this one its MAC address
    };

    struct Decoded
    {
        QMap<QString, QString> mapValues; // parameter key -> value as the handler keeps it
        QMap<QString, int> mapTypes;
    };

    static Verdict check(const QByteArray& baBackup, const ProtoHandlerBase& handler);
    // The parameters of baDatagram as a handler of handler's type and versions reads them; the
    // handler itself is left alone.
    static Decoded decode(const QByteArray& baDatagram, const ProtoHandlerBase& handler);
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <initializer_list>

// Test datagrams are built here from byte tables, independently of the handlers' offsets.
namespace TestDatagram {

inline QByteArray bytes(std::initializer_list<int> lstBytes)
{
    QByteArray ba;
    for (int iByte : lstBytes)
        ba.append(char(iByte));
    return ba;
}

struct Patch
{
    int iOffset;
    QByteArray baBytes;
};

// Checksum as the firmware computes it: sum of bytes 4 to length - 4, high byte first at length - 3.
inline void stampChecksum(QByteArray& ba)
{
    int iSum = 0;
    for (int i = 4; i <= ba.size() - 4; ++i)
        iSum += quint8(ba.at(i));
    ba[ba.size() - 3] = char((iSum >> 8) & 0xFF);
    ba[ba.size() - 2] = char(iSum & 0xFF);
}

// "(CF:" + type ID + ";", zero bytes up to iLength, the patches, a final ")" and a good checksum.
inline QByteArray config(const QByteArray& baTypeId, int iLength, const QVector<Patch>& lstPatches)
{
    QByteArray ba = QByteArray("(CF:") + baTypeId + ';';
    ba.append(QByteArray(qMax(0, iLength - ba.size()), '\0'));
    for (const Patch& patch : lstPatches)
        ba.replace(patch.iOffset, patch.baBytes.size(), patch.baBytes);
    ba[ba.size() - 1] = ')';
    stampChecksum(ba);
    return ba;
}

// The common block every family shares, with recognisable values.
inline QVector<Patch> commonBlock()
{
    return {
        {20, QByteArray("Hall")},                          // description, zero-terminated
        {44, bytes({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e})}, // MAC
        {50, bytes({192, 168, 0, 1})},                     // gateway
        {54, bytes({255, 255, 255, 0})},                   // subnet mask
        {58, bytes({192, 168, 0, 199})},                   // local IP
        {62, bytes({192, 168, 0, 10})},                    // remote IP
        {66, bytes({0xa0, 0x0f})},                         // local port 4000
        {68, bytes({0x28, 0x23})},                         // remote port 9000
    };
}

// Offsets at which two datagrams differ.
inline QVector<int> differences(const QByteArray& baA, const QByteArray& baB)
{
    QVector<int> lstOffsets;
    for (int i = 0; i < qMax(baA.size(), baB.size()); ++i) {
        if (i >= baA.size() || i >= baB.size() || baA.at(i) != baB.at(i))
            lstOffsets << i;
    }
    return lstOffsets;
}

} // namespace TestDatagram

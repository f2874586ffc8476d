#pragma once

#include "configdatagram.h"

#include <QByteArray>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The road fuzz target and its seed generator share these: how an input is laid out, and one
// sample device of every family and layout, as its identification reply and its configuration.
namespace FuzzRoad {

// The first byte modulo 3 chooses the road; 'B', 'C' and 'D' choose as they read.
enum class Road
{
    BackupFile = 0, // the rest is a *.bak file restored to the sample device
    ConfigFile = 1, // the rest is a *.cfg file imported into the sample device's table
    Datagrams = 2   // the rest is datagrams from one sender and the user's edits between them
};
constexpr int kHeaderLength = 2;
// Second byte: the sample device of the file roads (low six bits, modulo the number of samples) and flags.
constexpr quint8 kProductionFlag = 0x80; // production mode: the MAC address is editable
constexpr quint8 kStampFlag = 0x40;      // backup road: the stored datagram gets a good checksum first

// Datagram road: the parts between separators are datagrams, except those that start with
// kEditStart: their lines are what the user types into the table's rows, one line per row.
constexpr char kSeparator[] = "\n|~|\n";
constexpr char kEditStart[] = "EDIT:";
// An edit line that takes what the editor offers (the shown value, or the preselected entry).
constexpr char kKeepLine[] = "=";

constexpr char kSenderIp[] = "192.168.0.77";
// A second listed device, whose address the local address of the first must not take.
constexpr char kOtherListedIp[] = "192.168.0.50";

struct Sample
{
    const char* pName;
    QByteArray baIdentification;
    QByteArray baConfig;
};

inline QVector<Sample> samples()
{
    using namespace TestDatagram;
    const QVector<Patch> common = commonBlock();
    return {
        {"quay6", "(ID:Quay;6;2.10;Pier 1;001A2B3C4D5E)",
         config("Quay", 100, common + QVector<Patch>{{76, bytes({0x31, 0x02})}})},
        {"quay7", "(ID:Quay;7;3.01;Pier 2;001A2B3C4D5F)",
         config("Quay", 104,
                common + QVector<Patch>{{76, bytes({10, 0, 0, 3})}, {85, "8E1"}, {96, bytes({0x01, 0x85})}})},
        {"mrl", "(ID:MRL;1;1.20;Desk 2)",
         config("MRL", 110,
                common + QVector<Patch>{{70, bytes({0x03, 0x02, 0x01})},
                                        {76, bytes({10, 0, 0, 4})},
                                        {84, bytes({0x02})},
                                        {85, "7E1"},
                                        {88, bytes({0x80, 0x25})}})},
        {"wxf", "(ID:WXF;2;1.05;Hall 3)", config("WXF", 128, common + QVector<Patch>{{98, bytes({0x21, 0x00})}})},
        {"calder", "(ID:Calder;3;010203ST;Matrix)", config("Calder", 128, common)},
        {"ziz", "(ID:ZIZ;1;2.00;Desk)",
         config("ZIZ", 100, common + QVector<Patch>{{70, bytes({0x05, 0x00, 0x01})}, {76, bytes({10, 0, 0, 5})}})},
        {"brv", "(ID:BRV;1;020100KV;Brevik)", config("BRV", 128, common)},
        {"dnm", "(ID:DNM;1;020100MD;Dunmore)", config("DNM", 128, common)},
    };
}

// The checksum a device would send: bytes after the first ":" up to length - 4, high byte first at
// length - 3. Markers in front of "(CF:" are skipped as the gateway skips them.
inline void stampChecksum(uint8_t* pData, size_t iSize)
{
    size_t iStart = 0;
    if (iSize >= 8 && memcmp(pData, "(CB)", 4) == 0)
        iStart += 4;
    if (iSize >= iStart + 8 && memcmp(pData + iStart, "(CU)", 4) == 0)
        iStart += 4;
    if (iSize >= iStart + 4 && memcmp(pData + iStart, "(CD:", 4) == 0)
        iStart += 17;
    if (iSize < iStart + 7 || memcmp(pData + iStart, "(CF:", 4) != 0)
        return;
    int iSum = 0;
    for (size_t i = iStart + 4; i + 4 <= iSize; ++i)
        iSum += pData[i];
    pData[iSize - 3] = uint8_t((iSum >> 8) & 0xFF);
    pData[iSize - 2] = uint8_t(iSum & 0xFF);
}

} // namespace FuzzRoad

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

// The analysis view of a configuration datagram: lines of 25 bytes, and where a
// parameter's bytes stand in that text.
class ConfigHexDump
{
public:
    static constexpr int kBytesPerLine = 25;
    static constexpr int kHexWidth = 74;    // 25 * 3 - 1
    static constexpr int kLineLength = 101; // hex, space, 25 characters, line break

    // "xx xx ... xx <chars>", "?" for bytes outside 0x20..0x7E; the last line padded with three spaces per byte.
    static QStringList lines(const QByteArray& data);

    // Highlighted length in characters for a type code (3 * bytes - 1).
    static int highlightLength(int iType);
    // Character ranges [start, end) of the bytes at iOffset in the dump's text: one, or two when the
    // bytes run past the end of their line.
    static QList<QPair<int, int>> highlightRanges(int iOffset, int iType);
};

#include "confighexdump.h"

#include <QString>

QStringList ConfigHexDump::lines(const QByteArray& data)
{
    QStringList lstLines;
    for (int iStart = 0; iStart < data.size(); iStart += kBytesPerLine) {
        QString sHex;
        QString sText;
        for (int i = iStart; i < iStart + kBytesPerLine; ++i) {
            if (i > iStart)
                sHex += QLatin1Char(' ');
            if (i >= data.size()) {
                // Keeps the character part of the last line where the full lines have it.
                sHex += QLatin1String("  ");
                continue;
            }
            const auto cByte = static_cast<unsigned char>(data.at(i));
            sHex += QStringLiteral("%1").arg(cByte, 2, 16, QLatin1Char('0'));
            sText += (cByte >= 0x20 && cByte <= 0x7E) ? QLatin1Char(static_cast<char>(cByte)) : QLatin1Char('?');
        }
        lstLines.append(sHex + QLatin1Char(' ') + sText);
    }
    return lstLines;
}

int ConfigHexDump::highlightLength(int iType)
{
    // By type code: the field widths of the configuration datagram.
    switch (iType) {
    case 1:
    case 2:
        return 11;
    case 3:
    case 134:
        return 5;
    case 4:
        return 17;
    case 5:
        return 71;
    case 129:
        return 8;
    default:
        // 128, 130 to 139 but 134, 255 and every unknown code: one byte.
        return 2;
    }
}

QList<QPair<int, int>> ConfigHexDump::highlightRanges(int iOffset, int iType)
{
    QList<QPair<int, int>> lstRanges;
    if (iOffset < 0)
        return lstRanges;
    const int iLength = highlightLength(iType);
    const int iBytes = (iLength + 1) / 3;
    const int iLine = iOffset / kBytesPerLine;
    const int iLineStart = iLine * kLineLength;
    const int iStart = iLineStart + 3 * (iOffset % kBytesPerLine);
    const int iEnd = iStart + iLength;
    if (iOffset % kBytesPerLine + iBytes <= kBytesPerLine) {
        lstRanges.append(qMakePair(iStart, iEnd));
    } else {
        // Byte 25 of a line would start at 75; it starts the next line at 101 instead.
        const int iShift = kLineLength - 3 * kBytesPerLine;
        lstRanges.append(qMakePair(iStart, iLineStart + kHexWidth));
        lstRanges.append(qMakePair(iLineStart + kLineLength, iEnd + iShift));
    }
    return lstRanges;
}

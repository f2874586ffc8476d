/*
 * Formats bytes as rows of hex and text, padding a short last row so that its text starts in the
 * same column. At width 10, 12 bytes give two rows, both with the opening quote after 30
 * characters.
 */
#include "hexdump.h"

QStringList HexDump::rows(const QByteArray& data, int iWidth)
{
    QStringList lstRows;
    // A width of zero or less would keep the loop from advancing.
    if (iWidth <= 0)
        return lstRows;
    for (int iStart = 0; iStart < data.size(); iStart += iWidth) {
        QString sHex;
        QString sText;
        for (int i = iStart; i < iStart + iWidth; ++i) {
            if (i < data.size()) {
                // Unsigned, so that 0xFF is not taken as -1.
                const auto cByte = static_cast<unsigned char>(data.at(i));
                sHex += QStringLiteral("%1 ").arg(cByte, 2, 16, QLatin1Char('0'));
                sText += (cByte >= 0x20 && cByte <= 0x7E) ? QChar(QLatin1Char(static_cast<char>(cByte)))
                                                          : QChar(QLatin1Char('.'));
            } else {
                sHex += QLatin1String("   ");
            }
        }
        lstRows.append(sHex + QLatin1Char('"') + sText + QLatin1Char('"'));
    }
    return lstRows;
}

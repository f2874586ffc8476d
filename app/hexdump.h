#pragma once

#include <QByteArray>
#include <QStringList>

// Datagrams as they appear in the log and the datagram pane.
class HexDump
{
public:
    // Rows of iWidth positions: "xx " per byte, three spaces per missing position,
    // then the row's printable bytes between double quotes ("." for the others).
    static QStringList rows(const QByteArray& data, int iWidth = 10);
};

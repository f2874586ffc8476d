/*
 * Turns a keyboard's raw bytes into an event and builds the reply for its display, keeping no
 * state of its own. echo() tests the key, puts a clear line before the character when the caller's
 * counter asks for it, and advances that counter. The two reply builders copy byte 0 and do not
 * check the length; echo() does so through isEchoKey() before it calls them.
 */
#include "tarndatagram.h"

#include <QTime>

namespace {
constexpr char kDisplayMarker = 0x7D;
constexpr int kLineLength = 16;

// char may be signed; without the cast a byte such as 0x83 would come out as -125.
quint8 byteAt(const QByteArray& ba, int i)
{
    return static_cast<quint8>(ba.at(i));
}
} // namespace

TarnDatagram::Event TarnDatagram::decode(const QByteArray& baDatagram)
{
    Event event;
    if (baDatagram.size() != 2)
        return event;
    const quint8 iByte0 = byteAt(baDatagram, 0);
    const quint8 iByte1 = byteAt(baDatagram, 1);
    // Holds for 0x80 to 0x9F; the low five bits are free.
    if ((iByte0 & 0xE0) == 0x80) {
        event.kind = Kind::Button;
        event.iButton = iByte1;
        return event;
    }
    // Magnitudes in byte 1; the x sign is a "positive" bit there, the y sign a "negative" bit in byte 0.
    event.kind = Kind::Joystick;
    event.iX = (iByte1 >> 4) & 7;
    if (!(iByte1 & 0x08))
        event.iX = -event.iX;
    event.iY = iByte1 & 7;
    if (iByte0 & 0x20)
        event.iY = -event.iY;
    return event;
}

bool TarnDatagram::isEchoKey(const QByteArray& baDatagram)
{
    return baDatagram.size() == 2 && (byteAt(baDatagram, 0) & 0xF0) == 0x80 && byteAt(baDatagram, 1) != 0;
}

QByteArray TarnDatagram::clearLine(const QByteArray& baEvent)
{
    QByteArray ba;
    ba.append(baEvent.at(0));
    ba.append(kDisplayMarker);
    ba.append(kLineLength, ' ');
    return ba;
}

QByteArray TarnDatagram::echoCharacter(const QByteArray& baEvent)
{
    QByteArray ba;
    ba.append(baEvent.at(0));
    ba.append(kDisplayMarker);
    ba.append(static_cast<char>((byteAt(baEvent, 1) + 0x20) & 0xFF));
    return ba;
}

QList<QByteArray> TarnDatagram::echo(const QByteArray& baEvent, int* piCounter)
{
    QList<QByteArray> lstDatagrams;
    if (!isEchoKey(baEvent))
        return lstDatagrams;
    // A full line is cleared by the next key, not by the 16th, so the counter stands between 1 and
    // 16 after an echoed key.
    if (*piCounter == 0 || *piCounter == kLineLength) {
        *piCounter = 0;
        lstDatagrams << clearLine(baEvent);
    }
    lstDatagrams << echoCharacter(baEvent);
    ++*piCounter;
    return lstDatagrams;
}

QString TarnDatagram::debugLine(const QString& sSender, const QTime& time, const QByteArray& baDatagram)
{
    return sSender + QStringLiteral(": ") + time.toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral(": ") +
           QString::fromLatin1(baDatagram.toHex().toUpper());
}

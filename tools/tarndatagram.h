#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QTime;

// What a keyboard's two-byte datagram means and what the tester sends back to its display;
// no sockets and no widgets, so every case can be checked from bytes alone.
class TarnDatagram
{
public:
    enum class Kind
    {
        Button,
        Joystick,
        Other
    };

    struct Event
    {
        Kind kind = Kind::Other;
        int iButton = 0; // 0x00 = released
        int iX = 0;      // -7 .. 7, to the right
        int iY = 0;      // -7 .. 7, downwards
    };

    // Button codes that change the cursor or play the game.
    static constexpr int kButtonReleased = 0x00;
    static constexpr int kButtonLarge = 0x3B;
    static constexpr int kButtonSmall = 0x3D;
    static constexpr int kButtonGreen = 0x3E;
    static constexpr int kButtonBlue = 0x3F;

    static Event decode(const QByteArray& baDatagram);

    // A pressed key that goes back to the display as a character.
    static bool isEchoKey(const QByteArray& baDatagram);
    // Blanks the keyboard's display line (18 bytes).
    static QByteArray clearLine(const QByteArray& baEvent);
    // The key's character for the display (3 bytes).
    static QByteArray echoCharacter(const QByteArray& baEvent);
    // The datagrams one echoed key sends, and the counter after them: the line is cleared before
    // the first character and after every 16. Nothing for a datagram that is no echo key.
    static QList<QByteArray> echo(const QByteArray& baEvent, int* piCounter);

    // "sender: hh:mm:ss.zzz: HEX" as the debug pane shows a received datagram.
    static QString debugLine(const QString& sSender, const QTime& time, const QByteArray& baDatagram);
};

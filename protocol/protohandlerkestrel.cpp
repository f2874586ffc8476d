/*
 * Supplies the keyboard handler with this model's picture and its alarm and joystick type codes.
 */
#include "protohandlerkestrel.h"

#include "protocolconstants.h"

using namespace Protocol;

ProtoHandlerKestrel::ProtoHandlerKestrel(QObject* pParent)
    : ProtoHandlerKeyboard(QStringLiteral(":/Lorimet/Resources/kestrel.png"), Type::KestrelAlarm, Type::KestrelJoystick,
                           pParent)
{
}

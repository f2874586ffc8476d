/*
 * Passes calder.png to ProtoHandlerMatrix as the picture and adds nothing else.
 */
#include "protohandlercalder.h"

ProtoHandlerCalder::ProtoHandlerCalder(QObject* pParent)
    : ProtoHandlerMatrix(QStringLiteral(":/Lorimet/Resources/calder.png"), pParent)
{
}

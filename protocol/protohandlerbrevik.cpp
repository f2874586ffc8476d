/*
 * Passes brevik.png to ProtoHandlerMatrix as the picture and adds nothing else.
 */
#include "protohandlerbrevik.h"

ProtoHandlerBrevik::ProtoHandlerBrevik(QObject* pParent)
    : ProtoHandlerMatrix(QStringLiteral(":/Lorimet/Resources/brevik.png"), pParent)
{
}

/*
 * Passes dunmore.png to ProtoHandlerMatrix as the picture and adds nothing else.
 */
#include "protohandlerdunmore.h"

ProtoHandlerDunmore::ProtoHandlerDunmore(QObject* pParent)
    : ProtoHandlerMatrix(QStringLiteral(":/Lorimet/Resources/dunmore.png"), pParent)
{
}

/*
 * Declares a ProtoHandlerMatrix variant that adds just its own constructor.
 */
#pragma once

#include "protohandlermatrix.h"

class ProtoHandlerCalder : public ProtoHandlerMatrix
{
    Q_OBJECT

public:
    explicit ProtoHandlerCalder(QObject* pParent = nullptr);
};

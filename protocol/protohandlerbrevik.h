/*
 * Declares a ProtoHandlerMatrix variant that adds just its own constructor.
 */
#pragma once

#include "protohandlermatrix.h"

class ProtoHandlerBrevik : public ProtoHandlerMatrix
{
    Q_OBJECT

public:
    explicit ProtoHandlerBrevik(QObject* pParent = nullptr);
};

/*
 * Declares a ProtoHandlerMatrix variant that adds just its own constructor.
 */
#pragma once

#include "protohandlermatrix.h"

class ProtoHandlerDunmore : public ProtoHandlerMatrix
{
    Q_OBJECT

public:
    explicit ProtoHandlerDunmore(QObject* pParent = nullptr);
};

#pragma once

#include "protohandlerkeyboard.h"

// Joystick keyboard: the keyboard fields and nothing else.
class ProtoHandlerKestrel : public ProtoHandlerKeyboard
{
    Q_OBJECT

public:
    explicit ProtoHandlerKestrel(QObject* pParent = nullptr);
};

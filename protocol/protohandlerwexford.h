#pragma once

#include "protohandlerbase.h"

// LAN I/O box: redundancy server and the module kinds of its four slots.
class ProtoHandlerWexford : public ProtoHandlerBase
{
    Q_OBJECT

public:
    explicit ProtoHandlerWexford(QObject* pParent = nullptr);

protected:
    void readFamilyFields(const QByteArray& data) override;
    // The module bytes are the device's to report; only the redundancy server goes back.
    void updateFamilyFields() override;
};

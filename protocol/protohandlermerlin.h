#pragma once

#include "protohandlerkeyboard.h"

// PoE keyboard: the keyboard fields plus its serial controller link.
class ProtoHandlerMerlin : public ProtoHandlerKeyboard
{
    Q_OBJECT

public:
    explicit ProtoHandlerMerlin(QObject* pParent = nullptr);

    QStringList getOptions(int iType) const override;

protected:
    void readFamilyFields(const QByteArray& data) override;
    void updateFamilyFields() override;
};

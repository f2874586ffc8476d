#pragma once

#include "protohandlerbase.h"

// Shared by both control keyboards: bus address, alarm signal, joystick mode and redundancy
// server at the same places. The two models differ in the type codes of alarm and joystick.
class ProtoHandlerKeyboard : public ProtoHandlerBase
{
    Q_OBJECT

public:
    QStringList getOptions(int iType) const override;

protected:
    ProtoHandlerKeyboard(const QString& sPicture, int iAlarmType, int iJoystickType, QObject* pParent);

    void readFamilyFields(const QByteArray& data) override;
    void updateFamilyFields() override;

private:
    int m_iAlarmType;
    int m_iJoystickType;
};

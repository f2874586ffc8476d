#pragma once

#include <QObject>

class ProtoHandlerBase;

// Turns an identification reply into a ready handler; the handlers are its QObject children.
class ProtoHandlerFabr : public QObject
{
    Q_OBJECT

public:
    explicit ProtoHandlerFabr(QObject* pParent = nullptr);

    // Null for a type ID outside the registry.
    ProtoHandlerBase* createHandler(const QString& sIp, const QString& sTypeId, const QString& sHwVer,
                                    const QString& sSwVer, const QString& sDescr, const QString& sTypeText,
                                    const QString& sHwAddr);
};

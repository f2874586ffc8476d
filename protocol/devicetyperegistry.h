#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class ProtoHandlerBase;
class QObject;

struct DeviceType
{
    QString sTypeId;   // as sent in the identification reply, compared case-sensitively
    QString sTypeText; // what the user sees
    QString sHandlerClass;
    QString sImage;    // device picture
    QString sListIcon; // icon of the device list group
    ProtoHandlerBase* (*pCreate)(QObject* pParent);
};

// The supported device types, in the order the factory tries them.
class DeviceTypeRegistry
{
public:
    static const QVector<DeviceType>& types();
    static const DeviceType* find(const QString& sTypeId);

    // Fills the window's type table and writes the table to the log.
    static void fillDeviceTypes(QMap<QString, QString>& mapDeviceTypes);
    // The log lines for a type table: a header, then one line per ID in key order.
    static QStringList logLines(const QMap<QString, QString>& mapDeviceTypes);
};

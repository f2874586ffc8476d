/*
 * Holds the one table of supported device types, which ties a type ID to its display text, handler
 * class name, two image paths and a function that creates the handler. types builds the table on
 * first use; find searches it by ID, and fillDeviceTypes copies the IDs and texts into the
 * caller's map and logs that map through logLines.
 */
#include "devicetyperegistry.h"

#include "globaldata.h"
#include "protohandlerbrevik.h"
#include "protohandlercalder.h"
#include "protohandlerdunmore.h"
#include "protohandlerkestrel.h"
#include "protohandlermerlin.h"
#include "protohandlerquay.h"
#include "protohandlerwexford.h"

namespace {
// Gives every handler class a creator of the same signature, so the table can store them as plain
// function pointers. Each call makes a new handler.
template <typename T> ProtoHandlerBase* create(QObject* pParent)
{
    return new T(pParent);
}

QString resource(const char* pName)
{
    return QStringLiteral(":/Lorimet/Resources/") + QLatin1String(pName);
}
} // namespace

const QVector<DeviceType>& DeviceTypeRegistry::types()
{
    // Built once and const from then on, so the pointers find returns stay valid while the program
    // runs. The values in each entry must keep the order of DeviceType's members.
    static const QVector<DeviceType> s_types = {
        {QStringLiteral("Quay"), QStringLiteral("Quay Gateway"), QStringLiteral("ProtoHandlerQuay"),
         resource("quay.png"), resource("quay_32x32.png"), &create<ProtoHandlerQuay>},
        {QStringLiteral("MRL"), QStringLiteral("Merlin/PoE"), QStringLiteral("ProtoHandlerMerlin"),
         resource("merlin.png"), resource("merlin_32x32.png"), &create<ProtoHandlerMerlin>},
        {QStringLiteral("WXF"), QStringLiteral("Wexford"), QStringLiteral("ProtoHandlerWexford"),
         resource("wexford.png"), resource("wexford_32x32.png"), &create<ProtoHandlerWexford>},
        {QStringLiteral("Calder"), QStringLiteral("Calder"), QStringLiteral("ProtoHandlerCalder"),
         resource("calder.png"), resource("calder_32x32.png"), &create<ProtoHandlerCalder>},
        {QStringLiteral("ZIZ"), QStringLiteral("Kestrel/Rurovizudad"), QStringLiteral("ProtoHandlerKestrel"),
         resource("kestrel.png"), resource("kestrel_32x32.png"), &create<ProtoHandlerKestrel>},
        {QStringLiteral("BRV"), QStringLiteral("Brevik"), QStringLiteral("ProtoHandlerBrevik"), resource("brevik.png"),
         resource("brevik_32x32.png"), &create<ProtoHandlerBrevik>},
        {QStringLiteral("DNM"), QStringLiteral("Dunmore"), QStringLiteral("ProtoHandlerDunmore"),
         resource("dunmore.png"), resource("dunmore_32x32.png"), &create<ProtoHandlerDunmore>},
    };
    return s_types;
}

const DeviceType* DeviceTypeRegistry::find(const QString& sTypeId)
{
    for (const DeviceType& type : types()) {
        // The match is exact and case-sensitive: "Calder" is found, "calder" gives nullptr.
        if (type.sTypeId == sTypeId)
            return &type;
    }
    return nullptr;
}

void DeviceTypeRegistry::fillDeviceTypes(QMap<QString, QString>& mapDeviceTypes)
{
    // Entries already in the map stay, except that an equal ID gets its text replaced; the log
    // lists them too.
    for (const DeviceType& type : types())
        mapDeviceTypes.insert(type.sTypeId, type.sTypeText);
    for (const QString& sLine : logLines(mapDeviceTypes))
        GlobalData::log(sLine);
}

QStringList DeviceTypeRegistry::logLines(const QMap<QString, QString>& mapDeviceTypes)
{
    QStringList lstLines{QStringLiteral(">>INFO: supported devices (ID/TYPE):")};
    // QMap iterates by key, so the lines come sorted by ID, "BRV" before "Calder", not in table
    // order. An empty map gives the heading alone.
    for (auto it = mapDeviceTypes.constBegin(); it != mapDeviceTypes.constEnd(); ++it)
        lstLines << QStringLiteral("\"%1\", \"%2\"").arg(it.key(), it.value());
    return lstLines;
}

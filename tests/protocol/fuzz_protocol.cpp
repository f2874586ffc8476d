// libFuzzer target: arbitrary bytes through the identification step and through every
// handler's processing and submit, as they would arrive from the network.
#include "datagrams.h"
#include "protohandlerbase.h"
#include "protohandlerfabr.h"

#include <QHostAddress>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {
void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

struct Family
{
    const char* pTypeId;
    const char* pHwVersion;
};

const Family kFamilies[] = {{"Quay", "6"},   {"Quay", "7"}, {"MRL", "1"}, {"WXF", "2"},
                            {"Calder", "1"}, {"ZIZ", "1"},  {"BRV", "1"}, {"DNM", "1"}};
const int kOptionTypes[] = {0, 1, 2, 3, 4, 5, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 255};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The writers' debug lines would drown the fuzzer's own output.
    qInstallMessageHandler(quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize)
{
    if (iSize > 1 << 20)
        return 0;
    const QByteArray data(reinterpret_cast<const char*>(pData), int(iSize));
    const QHostAddress sender(QStringLiteral("192.168.0.77"));

    ProtoHandlerFabr factory;
    Protocol::IdentificationReply reply;
    if (Protocol::parseIdentificationReply(data, &reply)) {
        if (ProtoHandlerBase* pHandler =
                factory.createHandler(sender.toString(), reply.sTypeId, reply.sHwVer, reply.sSwVer, reply.sDescr,
                                      reply.sTypeId, reply.sHwAddr))
            pHandler->processDatagram(data, sender, 9000);
    }
    Protocol::configTypeId(Protocol::removeMarkers(data).baPayload);

    // The tail of the input doubles as edited values, so the writers see arbitrary text too.
    const QString sEdit = QString::fromLatin1(data.right(40));
    for (const Family& family : kFamilies) {
        ProtoHandlerBase* pHandler = factory.createHandler(
            sender.toString(), QString::fromLatin1(family.pTypeId), QString::fromLatin1(family.pHwVersion),
            QStringLiteral("010203ST"), QStringLiteral("Fuzz"), QString::fromLatin1(family.pTypeId),
            QStringLiteral("001A2B3C4D5E"));
        pHandler->processDatagram(data, sender, 9000);
        pHandler->submitConfig(nullptr, sender.toString(), false);
        for (const QString& sKey : pHandler->m_mapValues.keys())
            pHandler->m_mapValues[sKey] = sEdit;
        pHandler->m_mapValues[QStringLiteral("23_UART_PARAMETER")] = sEdit.left(2);
        pHandler->submitConfig(nullptr, sender.toString(), true);
        pHandler->calcChecksum();
        pHandler->checkChecksum();
        pHandler->restoreConfig();
        for (int iType : kOptionTypes)
            pHandler->getOptions(iType);
        // A second datagram on top of the state the first one left.
        pHandler->processDatagram(data.mid(1), sender, 9000);
        pHandler->submitConfig(nullptr, sender.toString(), false);
        delete pHandler;
    }
    return 0;
}

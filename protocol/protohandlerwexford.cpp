#include "protohandlerwexford.h"

#include "protocolconstants.h"

#include <QHostAddress>

using namespace Protocol;

namespace {
constexpr int kOffsetRedundancy = 76;
constexpr int kOffsetModules12 = 98;
constexpr int kOffsetModules34 = 99;
const QStringList kModuleTexts = {QStringLiteral("NONE"), QStringLiteral("INPUT_32x"), QStringLiteral("OUTPUT_8x")};
} // namespace

ProtoHandlerWexford::ProtoHandlerWexford(QObject* pParent) : ProtoHandlerBase(pParent) {}

void ProtoHandlerWexford::processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort)
{
    Q_UNUSED(iPort)
    if (acceptConfig(data, sender)) {
        m_baConfig = data;
        readCommonBlock(data);
        readIpOptional(Key::RedundancyIpIo, data, kOffsetRedundancy);
        const struct
        {
            const char* pKey;
            int iOffset;
            int iShift;
        } modules[] = {{Key::Module1, kOffsetModules12, 0},
                       {Key::Module2, kOffsetModules12, 4},
                       {Key::Module3, kOffsetModules34, 0},
                       {Key::Module4, kOffsetModules34, 4}};
        for (const auto& module : modules) {
            if (!fieldInside(data, module.iOffset, 1)) {
                dropField(module.pKey);
                continue;
            }
            const int iNibble = (byteAt(data, module.iOffset) >> module.iShift) & 0x0F;
            setFieldType(module.pKey, Type::Fixed, module.iOffset);
            // An unknown module code keeps what the slot showed before.
            if (iNibble < kModuleTexts.size())
                m_mapValues.insert(module.pKey, kModuleTexts.at(iNibble));
            else if (!m_mapValues.contains(module.pKey))
                m_mapValues.insert(module.pKey, QString());
        }
        finishConfig(sender);
    }
    handleAck(data);
}

bool ProtoHandlerWexford::submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend)
{
    if (!hasConfig())
        return false;
    m_baConfigPrev = m_baConfig;
    updateCommonFront();
    updateCommonBack();
    updateIp(Key::RedundancyIpIo);
    return finishSubmit(pSocket, sIp, bSend);
}

QStringList ProtoHandlerWexford::getOptions(int iType) const
{
    Q_UNUSED(iType)
    return QStringList();
}

void ProtoHandlerWexford::updateImage()
{
    m_sImage = QStringLiteral(":/Lorimet/Resources/wexford.png");
}

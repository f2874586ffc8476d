/*
 * Reads the redundancy server address and the kind of module in each of four slots, two slots to a
 * byte. A slot whose byte lies beyond the datagram loses its field.
 */
#include "protohandlerwexford.h"

#include "protocolconstants.h"

using namespace Protocol;

namespace {
constexpr int kOffsetRedundancy = 76;
constexpr int kOffsetModules12 = 98;
constexpr int kOffsetModules34 = 99;
const QStringList kModuleTexts = {QStringLiteral("NONE"), QStringLiteral("INPUT_32x"), QStringLiteral("OUTPUT_8x")};
} // namespace

ProtoHandlerWexford::ProtoHandlerWexford(QObject* pParent)
    : ProtoHandlerBase(QStringLiteral(":/Lorimet/Resources/wexford.png"), pParent)
{
}

void ProtoHandlerWexford::readFamilyFields(const QByteArray& data)
{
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
        // The shift picks the slot's nibble: a byte of 0x21 at offset 98 gives 1, INPUT_32x, for
        // Module1 and 2, OUTPUT_8x, for Module2.
        const int iNibble = (byteAt(data, module.iOffset) >> module.iShift) & 0x0F;
        // Type and offset are set before the code is checked, so an unknown code still leaves the
        // slot registered.
        setFieldType(module.pKey, Type::Fixed, module.iOffset);
        // An unknown module code keeps what the slot showed before.
        if (iNibble < kModuleTexts.size())
            m_mapValues.insert(module.pKey, kModuleTexts.at(iNibble));
        else if (!m_mapValues.contains(module.pKey))
            m_mapValues.insert(module.pKey, QString());
    }
}

void ProtoHandlerWexford::updateFamilyFields()
{
    updateIp(Key::RedundancyIpIo);
}

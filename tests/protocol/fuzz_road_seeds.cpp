// Writes the seeds of the road fuzz target (fuzz_road_corpus): for every sample device its
// datagrams with the user's edits, the .cfg file the window exports for it, and its backups.
// Files are written through the same classes the window uses. Usage: road_fuzz_seeds FOLDER
// (the corpus's regression_found_* files are inputs the target found, kept as they were found).
#include "backupfile.h"
#include "configfile.h"
#include "datagrams.h"
#include "devicetyperegistry.h"
#include "fuzzroadsamples.h"
#include "parameterrules.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "protohandlerfabr.h"
#include "restorecheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace FuzzRoad;

namespace {
// Discards the messages Qt and the classes under use send through Qt's logging. The tool's own
// errors go to stderr with fprintf, so they still appear.
void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Set once in main before the first seed is written; writeSeed resolves each seed name against it.
QString g_sFolder;
// Borrowed pointer to a directory object on main's stack, valid only while main runs. The export
// lambdas of configFileSeeds and backupSeeds save there and read the bytes back, so it has to be
// set before either is called.
QTemporaryDir* g_pScratch = nullptr;

// A seed is one letter for the road, one selector byte, then the body without any length field.
// Selector 1 on road 'C' thus gives the bytes 'C', 0x01 and the text of the .cfg file. An existing
// seed of the same name is overwritten, and a failed open or a short write ends the program with
// status 1.
void writeSeed(const QString& sName, char cRoad, quint8 iSelector, const QByteArray& baBody)
{
    QFile file(QDir(g_sFolder).filePath(sName));
    QByteArray baSeed;
    baSeed.append(cRoad);
    baSeed.append(char(iSelector));
    baSeed.append(baBody);
    if (!file.open(QIODevice::WriteOnly) || file.write(baSeed) != baSeed.size()) {
        fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        exit(1);
    }
}

// Returns an empty array when the file cannot be opened, which looks the same as an empty file.
// The callers therefore read only after save has reported success.
QByteArray readAll(const QString& sPath)
{
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts kSeparator between parts but not after the last. An empty part keeps its place: {a, empty,
// b} becomes a, separator, separator, b. The timeout seed needs this, because its empty part
// stands for the answer that did not come. Parts are not escaped.
QByteArray joined(const QList<QByteArray>& lstParts)
{
    QByteArray ba;
    for (int i = 0; i < lstParts.size(); ++i) {
        if (i > 0)
            ba.append(kSeparator);
        ba.append(lstParts.at(i));
    }
    return ba;
}

// Takes the array by value, so the stamping changes a copy and the caller's sample stays intact.
// It is needed wherever a seed changes or cuts a configuration but should still carry a matching
// checksum.
QByteArray withChecksum(QByteArray ba)
{
    stampChecksum(reinterpret_cast<uint8_t*>(ba.data()), size_t(ba.size()));
    return ba;
}

// A handler that has read the sample, as the window holds it after "Bearbeiten".
struct Read
{
    // Kept next to the handler it created, so the factory lives as long as the handler is in use.
    ProtoHandlerFabr factory;
    // Raw pointer obtained from the factory; no code here deletes it. It must not be used after
    // its Read is gone.
    ProtoHandlerBase* pHandler = nullptr;
};

// Goes through the same steps as a live device: parse the identification, look up its type, create
// the handler, then feed it the configuration datagram. The sample's identification must name a
// registered type, because pType is used at once. Each call gives a fresh handler, so edits made
// by one seed function do not reach another.
std::unique_ptr<Read> read(const Sample& sample)
{
    auto pRead = std::make_unique<Read>();
    Protocol::IdentificationReply reply;
    Protocol::parseIdentificationReply(sample.baIdentification, &reply);
    const DeviceType* pType = DeviceTypeRegistry::find(reply.sTypeId);
    pRead->pHandler = pRead->factory.createHandler(QString::fromLatin1(kSenderIp), reply.sTypeId, reply.sHwVer,
                                                   reply.sSwVer, reply.sDescr, pType->sTypeText, reply.sHwAddr);
    // The sender address is the one the handler was created with, so the configuration arrives as
    // coming from the same device.
    pRead->pHandler->processDatagram(sample.baConfig, QHostAddress(QString::fromLatin1(kSenderIp)), Protocol::kPort);
    // Has to follow processDatagram, so that the copy holds the values as read. backupSeeds later
    // changes m_mapValues while this copy stays as it is.
    pRead->pHandler->m_mapValuesRead = pRead->pHandler->m_mapValues;
    return pRead;
}

// Another value of the row's kind, as a user would choose it (raw form).
QString otherValue(const ProtoHandlerBase& handler, const QString& sKey)
{
    // The row's type picks the replacement. Number, Text, Mac, DeviceAddress and Ip rows get a
    // constant that is not compared with the present value; optional addresses and option lists
    // depend on it.
    const int iType = handler.getType(sKey);
    const QString sValue = handler.m_mapValues.value(sKey);
    switch (iType) {
    case Protocol::Type::Ip:
        return sKey == QLatin1String(Protocol::Key::LocalIp) ? QStringLiteral("192.168.0.60")
                                                             : QStringLiteral("10.1.2.3");
    case Protocol::Type::IpOptional:
        return sValue == QLatin1String("0.0.0.0") ? QStringLiteral("10.0.0.9") : QStringLiteral("0.0.0.0");
    case Protocol::Type::Number:
        return QStringLiteral("5001");
    case Protocol::Type::Text:
        // The raw form holds a no-break space (U+00A0) where a user types a plain one; editPart
        // converts it back before writing the typed line.
        return QStringLiteral("Neue\u00A0Halle");
    case Protocol::Type::Mac:
        return QStringLiteral("00:1A:2B:3C:4D:60");
    case Protocol::Type::DeviceAddress:
        return QStringLiteral("7");
    case Protocol::Type::Fixed:
        // Fixed rows cannot be edited, so they keep their value in the changed exports too.
        return sValue;
    default: {
        // Takes the first option that differs from the present one: with options A and B, A
        // becomes B and B becomes A. If the list is empty or offers nothing else, the value stays.
        const QStringList lstOptions = handler.getOptions(iType);
        for (const QString& sOption : lstOptions) {
            if (sOption != sValue)
                return sOption;
        }
        return sValue;
    }
    }
}

// What the user types into each row, one line per row in table order.
QByteArray editPart(const ProtoHandlerBase& handler, bool bKeep, bool bInvalid)
{
    // The position of a line is its only link to a row, so each row must yield exactly one line,
    // in the map's key order. In "EDIT:\n\n5001" two empty lines come first, so 5001 belongs to
    // the third row.
    QByteArray ba(kEditStart);
    // Newlines go between lines only: three rows give two newlines and no trailing one.
    bool bFirst = true;
    for (auto it = handler.m_mapValues.cbegin(); it != handler.m_mapValues.cend(); ++it) {
        if (!bFirst)
            ba.append('\n');
        bFirst = false;
        const int iType = handler.getType(it.key());
        // A fixed row still gets its line, since leaving it out would shift the later edits up by
        // one row. bKeep is tested first and so wins over bInvalid.
        if (bKeep || iType == Protocol::Type::Fixed) {
            ba.append(kKeepLine);
            continue;
        }
        // Types without an entry of their own in the chain, option lists among them, get the text
        // "1.2.3".
        if (bInvalid) {
            // Typed values every editor refuses, and one it takes.
            const char* pLine = iType == Protocol::Type::Number          ? "9000"
                                : iType == Protocol::Type::Ip            ? "192.168.0.199"
                                : iType == Protocol::Type::Text          ? "a description of thirty characters"
                                : iType == Protocol::Type::DeviceAddress ? "32"
                                                                         : "1.2.3";
            ba.append(pLine);
            continue;
        }
        // DeviceAddress is taken out of the list case because its row is typed as digits:
        // otherValue supplies "7". For lists the byte is 0x01, not the character '1'.
        if (iType >= Protocol::Type::FirstOptionType && iType != Protocol::Type::DeviceAddress) {
            // A list selection: the entry's index as a byte.
            ba.append(char(1));
            continue;
        }
        QString sTyped = otherValue(handler, it.key());
        sTyped.replace(QChar(0xA0), QLatin1Char(' '));
        ba.append(sTyped.toUtf8());
    }
    return ba;
}

// Writes the conversations for one sample. The parts follow the order of a session:
// identification, configuration, the user's edits, then what the device answers. The handler is
// read only to learn the rows and their types, so one read serves all the seeds.
void datagramSeeds(const Sample& sample)
{
    const QString sName = QString::fromLatin1(sample.pName);
    const std::unique_ptr<Read> pRead = read(sample);
    const ProtoHandlerBase& handler = *pRead->pHandler;
    const QByteArray baOk("(ok)");
    // The full successful course. The last part is the configuration as first read, so it does not
    // contain the edits.
    writeSeed(
        QStringLiteral("d_%1").arg(sName), 'D', 0,
        joined({sample.baIdentification, sample.baConfig, editPart(handler, false, false), baOk, sample.baConfig}));
    // No row is edited, and no answer follows the edit.
    writeSeed(QStringLiteral("d_%1_keep").arg(sName), 'D', 0,
              joined({sample.baIdentification, sample.baConfig, editPart(handler, true, false)}));
    // Two kinds of refusal in one seed: the first edit holds values the editors turn down, the
    // second is valid and is then refused by the device.
    writeSeed(QStringLiteral("d_%1_refused").arg(sName), 'D', 0,
              joined({sample.baIdentification, sample.baConfig, editPart(handler, false, true),
                      editPart(handler, false, false), QByteArray("(err)REFUSED")}));
    // No acknowledgement in time, then a refusal of the second try.
    writeSeed(QStringLiteral("d_%1_timeout").arg(sName), 'D', 0,
              joined({sample.baIdentification, sample.baConfig, editPart(handler, false, false), QByteArray(),
                      editPart(handler, false, false), QByteArray("(err)REFUSED"), baOk}));
    // Same course as the plain seed up to the acknowledgement, but the selector byte carries
    // kProductionFlag instead of 0.
    writeSeed(QStringLiteral("d_%1_production").arg(sName), 'D', kProductionFlag,
              joined({sample.baIdentification, sample.baConfig, editPart(handler, false, false), baOk}));
    // Too short for the families' fields, and too short for the common block.
    writeSeed(
        QStringLiteral("d_%1_short").arg(sName), 'D', 0,
        joined({sample.baIdentification, withChecksum(sample.baConfig.left(76) + QByteArray("\0\0)", 3)),
                editPart(handler, false, false), withChecksum(sample.baConfig.left(40) + QByteArray("\0\0)", 3))}));
    QByteArray baBadSum = sample.baConfig;
    // Changes the byte before the closing parenthesis and does not stamp again, so the checksum no
    // longer fits. XOR with a nonzero mask changes any value: 0x00 becomes 0x5A, and 0x5A becomes
    // 0x00.
    baBadSum[baBadSum.size() - 2] = char(baBadSum.at(baBadSum.size() - 2) ^ 0x5A);
    writeSeed(QStringLiteral("d_%1_badsum").arg(sName), 'D', 0,
              joined({sample.baIdentification, baBadSum, editPart(handler, false, false)}));
}

// Repeats the conversation with markers in front of the datagrams. The sample bytes behind a
// marker are unchanged, so their checksum is left as it was.
void markerSeeds(const QVector<Sample>& lstSamples)
{
    for (const Sample& sample : lstSamples) {
        // Only samples whose configuration starts with this prefix get marker seeds; the others
        // are skipped.
        if (!sample.baConfig.startsWith("(CF:Quay;"))
            continue;
        const QString sName = QString::fromLatin1(sample.pName);
        const std::unique_ptr<Read> pRead = read(sample);
        const QByteArray baEdit = editPart(*pRead->pHandler, false, false);
        // Mixes the markers within one conversation: the datagrams read come with (CB), the
        // acknowledgement with (CU), and the configuration read back with the (CD:...) form.
        writeSeed(QStringLiteral("d_%1_cb").arg(sName), 'D', 0,
                  joined({"(CB)" + sample.baIdentification, "(CB)" + sample.baConfig, baEdit, "(CU)(ok)",
                          "(CD:001A2B3C4D5E)" + sample.baConfig}));
        // Uses (CU) throughout and ends in a refusal.
        writeSeed(QStringLiteral("d_%1_cu").arg(sName), 'D', 0,
                  joined({"(CU)" + sample.baIdentification, "(CU)" + sample.baConfig, baEdit, "(CU)(err)"}));
    }
}

void identificationSeeds(const QVector<Sample>& lstSamples)
{
    // Samples are picked by position, here and in regressionSeeds. Reordering samples() silently
    // changes which device these seeds describe.
    const QByteArray baConfig = lstSamples.at(3).baConfig; // the I/O box
    // Literals are split after escapes such as \xA0 because a hex escape takes in every hex digit
    // that follows, so "\xA03" would be one escape. The reply with a zero byte passes its length,
    // 21; without it the array would end at the zero, after 17 bytes.
    const QList<QPair<const char*, QByteArray>> lstReplies = {
        {"id_a0_spaces", QByteArray("(ID:WXF;2;1.05;Hall\xA0"
                                    "3)")},
        {"id_latin1", QByteArray("(ID:WXF;2;1.05;Gr\xFC\xDF"
                                 "e)")},
        {"id_utf8", QByteArray("(ID:WXF;2;1.05;Gr\xC3\xBC\xC3\x9F"
                               "e)")},
        {"id_nested", QByteArray("(ID:WXF;2;1.05;Hall)(ID:WXF;2;1.05;Hall)")},
        {"id_three_fields", QByteArray("(ID:WXF;2;1.05)")},
        {"id_empty_description", QByteArray("(ID:WXF;2;1.05;)")},
        {"id_request", QByteArray("(ID:?)")},
        {"id_lower_case", QByteArray("(ID:wxf;2;1.05;Hall)")},
        {"id_six_fields", QByteArray("(ID:WXF;2;1.05;Hall;001A2B3C4D5E;x)")},
        {"id_hw_address", QByteArray("(ID:WXF;2;1.05;Hall;001A2B3C4D5E)")},
        {"id_zero_byte", QByteArray("(ID:WXF;2;1.05;Ha\0ll)", 21)},
    };
    // The edit is written out by hand because no handler is read for these replies: three empty
    // lines, three with "=", and 4002 for the seventh row.
    for (const auto& reply : lstReplies)
        writeSeed(QString::fromLatin1(reply.first), 'D', 0,
                  joined({reply.second, baConfig, QByteArray(kEditStart) + "\n\n\n=\n=\n=\n4002"}));
    // A configuration of another family, a request echoed, a bare refusal.
    writeSeed(QStringLiteral("d_foreign_type"), 'D', 0,
              joined({lstSamples.at(2).baIdentification, lstSamples.at(5).baConfig, lstSamples.at(3).baConfig, "(CF:?)",
                      "(err)", lstSamples.at(2).baConfig}));
    QByteArray baReadOnly = lstSamples.at(4).baConfig;
    // This changes the content, so the datagram is stamped again below. Otherwise the seed would
    // be about a wrong checksum instead of the read-only flag.
    baReadOnly[Protocol::Offset::ReadOnly] = 1;
    writeSeed(QStringLiteral("d_calder_readonly"), 'D', 0,
              joined({lstSamples.at(4).baIdentification, withChecksum(baReadOnly), "EDIT:x\nx\nx\nx"}));
}

// Inputs of faults the road target found, kept as they were fixed.
void regressionSeeds(const QVector<Sample>& lstSamples)
{
    const Sample& merlin = lstSamples.at(2);
    const Sample& calder = lstSamples.at(4);
    // Eight empty lines put 4294967302 in the ninth row of this sample. The number is 2^32 + 6, so
    // its low byte is 6.
    const Sample& kestrel = lstSamples.at(5);
    // Another type's configuration from the same address: its fields showed as the keyboard's,
    // and an edit of a field the keyboard's shorter datagram lacks went nowhere.
    writeSeed(QStringLiteral("regression_foreign_type"), 'D', 0,
              joined({merlin.baIdentification, withChecksum(merlin.baConfig.left(70) + QByteArray("\0\0)", 3)),
                      kestrel.baConfig, "EDIT:Pult\n\n\n\n\n\n\n\n7", "(ok)", calder.baConfig}));
    // A configuration with a wrong checksum while the transfer waited for its answer: after the
    // refusal the handler held the bytes before the transfer with the broken datagram's values.
    QByteArray baBroken = calder.baConfig;
    // The checksum is left unstamped after this change, as the seed needs a datagram whose sum is
    // wrong.
    baBroken[66] = char(0x37);
    // The broken datagram arrives between the first edit and its refusal, while the answer is
    // still awaited. The second edit, 5002 in the same third row, then starts from whatever state
    // the refusal left.
    writeSeed(
        QStringLiteral("regression_badsum_while_transferring"), 'D', 0,
        joined({calder.baIdentification, calder.baConfig, "EDIT:\n\n5001", baBroken, "(err)REFUSED", "EDIT:\n\n5002"}));
    // A device address beyond an int passed the editor as 0; the device got its low byte.
    writeSeed(QStringLiteral("regression_device_address_beyond_int"), 'D', 0,
              joined({kestrel.baIdentification, kestrel.baConfig, "EDIT:\n\n\n\n\n\n\n\n4294967302", "(ok)"}));
}

// iIndex must be the sample's own position in lstSamples. It becomes the selector byte and also
// decides which neighbour supplies the foreign file.
void configFileSeeds(const Sample& sample, int iIndex, const QVector<Sample>& lstSamples)
{
    const QString sName = QString::fromLatin1(sample.pName);
    const std::unique_ptr<Read> pRead = read(sample);
    const ProtoHandlerBase& handler = *pRead->pHandler;

    // As the window exports the table: identification, then every row in stored form.
    auto exported = [&](const QMap<QString, QString>& mapValues, const QMap<QString, QString>& mapInfo) {
        // Rows and identification come in as separate maps, so a seed can change one and keep the
        // other.
        ConfigFile file;
        // A constant time instead of the current one keeps the seed the same from run to run.
        file.m_dtSaved = QDateTime(QDate(2021, 3, 24), QTime(14, 5, 9));
        file.m_mapId = ConfigFile::identification(mapInfo);
        for (auto it = mapValues.cbegin(); it != mapValues.cend(); ++it)
            file.setValue(it.key(), it.value());
        const QString sPath = g_pScratch->filePath(QStringLiteral("export.cfg"));
        // All exports share one path. Removing the previous file ensures that no row of an earlier
        // export survives, which matters most for the seed that lacks a row.
        QFile::remove(sPath);
        if (!file.save(sPath).ok()) {
            fprintf(stderr, "cannot export %s\n", qPrintable(sPath));
            exit(1);
        }
        return readAll(sPath);
    };
    writeSeed(QStringLiteral("c_%1").arg(sName), 'C', quint8(iIndex), exported(handler.m_mapValues, handler.m_mapInfo));

    QMap<QString, QString> mapChanged;
    for (auto it = handler.m_mapValues.cbegin(); it != handler.m_mapValues.cend(); ++it)
        mapChanged.insert(it.key(), otherValue(handler, it.key()));
    writeSeed(QStringLiteral("c_%1_changed").arg(sName), 'C', quint8(iIndex), exported(mapChanged, handler.m_mapInfo));

    // Starts from the changed values and drops the LocalIp row, so the file differs from the
    // "changed" seed by that one entry.
    QMap<QString, QString> mapIncomplete = mapChanged;
    mapIncomplete.remove(QLatin1String(Protocol::Key::LocalIp));
    writeSeed(QStringLiteral("c_%1_incomplete").arg(sName), 'C', quint8(iIndex),
              exported(mapIncomplete, handler.m_mapInfo));

    // A file of the next sample: another type, or (gateway 6 and 7) another hardware version.
    const std::unique_ptr<Read> pOther = read(lstSamples.at((iIndex + 1) % lstSamples.size()));
    // The selector still names this sample while rows and identification both come from the next
    // one. For the last sample the modulo wraps round to sample 0.
    writeSeed(QStringLiteral("c_%1_foreign").arg(sName), 'C', quint8(iIndex),
              exported(pOther->pHandler->m_mapValues, pOther->pHandler->m_mapInfo));
    // Only the software version differs from this sample's own identification; type and hardware
    // version stay the same.
    QMap<QString, QString> mapOtherSw = handler.m_mapInfo;
    mapOtherSw.insert(QLatin1String(Protocol::InfoKey::SwVersion), QStringLiteral("9.99"));
    writeSeed(QStringLiteral("c_%1_software").arg(sName), 'C', quint8(iIndex), exported(mapChanged, mapOtherSw));
}

// Files as a user might have edited them by hand.
void handEditedSeeds(const QVector<Sample>& lstSamples)
{
    const QByteArray baMerlin = "[CONFIG]\n"
                                "ALARM_INDICATION=Gong\n"
                                "DESCRIPTION=Pult 2, links\n"
                                "DEVICE_ADDRESS=+7\n"
                                "GATEWAY=192.168.000.001\n"
                                "JOYSTICK_MODE=DIGITAL\n"
                                "LOCAL_IP=192.168.0.61\n"
                                "LOCAL_PORT=01024\n"
                                "PROTOCOL=Ethernet\n"
                                "REDUNDANCY_IP=0.0.0.0 (deaktiviert)\n"
                                "REMOTE_IP=\"10.0.0.2\"\n"
                                "REMOTE_PORT=65535\n"
                                "SUBNET_MASK=255.255.255.0\n"
                                "UART_BAUDRATE=38400\n"
                                "UART_PARAMETER=8N\n"
                                "\n[ID]\n"
                                "DEVICE_TYPE=Merlin/PoE\n"
                                "HW_VERSION=MRL.1\n"
                                "SW_VERSION=1.20\n"
                                "\n[SAVE]\n"
                                "DTIME=24.03.2021 14:05:09\n";
    writeSeed(QStringLiteral("c_mrl_hand_edited"), 'C', 2, baMerlin);
    const QByteArray baGateway = "[ID]\r\nDEVICE_TYPE=Quay Gateway\r\nHW_VERSION=Quay.7\r\nSW_VERSION=3.01\r\n"
                                 "HW_ADDRESS=001A2B3C4D5F\r\n[CONFIG]\r\nUART_PARAMETER=\"8E\\x1\"\r\n"
                                 "UART_BAUDRATE=@Invalid()\r\nPROTOCOL=ASHGROVE\r\nDESCRIPTION=@ByteArray(Pier\\0x)\r\n"
                                 "REDUNDANCY_IP=10.0.0.300\r\nLOCAL_IP=192.168.0.50\r\n";
    writeSeed(QStringLiteral("c_quay7_hand_edited"), 'C', 1, baGateway);
    // The texts above are literals and do not use the samples, but selectors 2 and 1 still depend
    // on the order of samples().
    Q_UNUSED(lstSamples)
}

// Order matters here: the automatic backup is written from the configuration as read, before the
// rows are edited and submitted. The handler is therefore not const, unlike in the other seed
// functions.
void backupSeeds(const Sample& sample, int iIndex, const QVector<Sample>& lstSamples)
{
    const QString sName = QString::fromLatin1(sample.pName);
    const std::unique_ptr<Read> pRead = read(sample);
    ProtoHandlerBase& handler = *pRead->pHandler;

    // As the window writes a backup (createBackup).
    auto written = [&](const QByteArray& baBinary, bool bAutomatic, const QString& sComment) {
        BackupFile backup;
        backup.m_dtCreated = QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59));
        backup.m_bAutomatic = bAutomatic;
        backup.m_sComment = sComment;
        backup.m_mapId = ConfigFile::identification(handler.m_mapInfo);
        // The readable rows are decoded from the same bytes that are stored as binary, not taken
        // from handler.m_mapValues. Both halves of the backup thus describe one configuration,
        // even for broken or foreign bytes.
        const RestoreCheck::Decoded decoded = RestoreCheck::decode(baBinary, handler);
        for (auto it = decoded.mapValues.cbegin(); it != decoded.mapValues.cend(); ++it)
            backup.m_mapConfig.insert(ConfigFile::shortKey(it.key()), it.value());
        backup.m_baBinary = baBinary;
        // The checksum is calculated on a separate handler of the same type, so handler.m_baConfig
        // is not replaced just for the calculation. This handler does not come from a Read's
        // factory and is deleted below.
        ProtoHandlerBase* pScratch = DeviceTypeRegistry::find(handler.m_sTypeId)->pCreate(nullptr);
        pScratch->m_baConfig = baBinary;
        backup.m_iChecksum = pScratch->calcChecksum();
        delete pScratch;
        const QString sPath = g_pScratch->filePath(QStringLiteral("backup.bak"));
        QFile::remove(sPath);
        if (!backup.save(sPath).ok()) {
            fprintf(stderr, "cannot write %s\n", qPrintable(sPath));
            exit(1);
        }
        return readAll(sPath);
    };
    const quint8 iSelector = quint8(iIndex);
    writeSeed(QStringLiteral("b_%1_auto").arg(sName), 'B', iSelector, written(handler.m_baConfig, true, QString()));

    // A configuration the user changed since: what a restore would send back.
    for (auto it = handler.m_mapValues.begin(); it != handler.m_mapValues.end(); ++it) {
        // The MAC address row keeps its value, unlike in the changed .cfg export, where it is
        // replaced as well.
        if (it.key() != QLatin1String(Protocol::Key::MacAddress))
            it.value() = otherValue(handler, it.key());
    }
    // Kept because submitConfig puts the edited rows into m_baConfig, which is where baEdited is
    // taken from.
    const QByteArray baRead = handler.m_baConfig;
    handler.submitConfig(nullptr, QString::fromLatin1(kSenderIp), true);
    const QByteArray baEdited = handler.m_baConfig;
    // Puts the configuration as read back before further backups are written, since the lambda
    // passes this handler to the decoder. m_mapValues keeps the edited rows.
    handler.m_baConfig = baRead;
    writeSeed(QStringLiteral("b_%1_manual").arg(sName), 'B', iSelector,
              written(baEdited, false, QStringLiteral("vor dem Umbau, Halle \"3\"")));
    QByteArray baBroken = baEdited;
    // As in the datagram seed, the byte before the closing parenthesis is changed and not stamped
    // again; a nonzero mask guarantees a different value.
    baBroken[baBroken.size() - 2] = char(baBroken.at(baBroken.size() - 2) ^ 0x21);
    writeSeed(QStringLiteral("b_%1_badsum").arg(sName), 'B', iSelector, written(baBroken, false, QString()));
    // Same broken bytes as the seed before, now with kStampFlag. Index and flag share the selector
    // byte, so the index must stay clear of the flag's bit.
    writeSeed(QStringLiteral("b_%1_stamped").arg(sName), 'B', quint8(iSelector | kStampFlag),
              written(baBroken, true, QString()));
    const QByteArray baLonger = withChecksum(baEdited.left(baEdited.size() - 3) + QByteArray(5, '\0') + "\0\0)");
    writeSeed(QStringLiteral("b_%1_length").arg(sName), 'B', iSelector, written(baLonger, true, QString()));
    // Bytes of the sample three places on, wrapping at the end, stored under this device's
    // identification: index 0 takes sample 3.
    const Sample& other = lstSamples.at((iIndex + 3) % lstSamples.size());
    writeSeed(QStringLiteral("b_%1_foreign").arg(sName), 'B', iSelector, written(other.baConfig, true, QString()));
}

// Hand-written backups that BackupFile does not produce here, both for the sample at position 3.
void backupOddSeeds()
{
    // Has no BINARY entry at all, only a checksum of 0.
    writeSeed(QStringLiteral("b_no_binary"), 'B', 3, "[SAVE]\nDTIME=31.01.2024 23:59:59\nMODE=1\n[DATA]\nCHECKSUM=0\n");
    // Here the configuration is quoted text with \0 escapes, the checksum is not a number, and the
    // comment holds unquoted commas.
    writeSeed(QStringLiteral("b_binary_text"), 'B', 3 | kStampFlag,
              "[DATA]\nBINARY=\"(CF:WXF;\\0\\0\\0)\"\nCHECKSUM=abc\n[SAVE]\nMODE=2\nCOMMENT=a, b, c\n");
}
} // namespace

int main(int argc, char** argv)
{
    // Wrong usage returns 2, while a file that cannot be written ends the run with 1, so a calling
    // script can tell them apart.
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    qInstallMessageHandler(quietMessages);
    g_sFolder = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders and accepts an existing one. If it fails, the first writeSeed
    // cannot open its file and ends the run.
    QDir().mkpath(g_sFolder);
    // Lives until main returns, longer than every use through g_pScratch, and then removes the
    // directory with its files.
    QTemporaryDir scratch;
    g_pScratch = &scratch;

    // One list serves all the functions, so an index means the same sample everywhere. It is
    // narrowed to a byte for the selector and must stay below 256.
    const QVector<Sample> lstSamples = samples();
    for (int i = 0; i < lstSamples.size(); ++i) {
        datagramSeeds(lstSamples.at(i));
        configFileSeeds(lstSamples.at(i), i, lstSamples);
        backupSeeds(lstSamples.at(i), i, lstSamples);
    }
    markerSeeds(lstSamples);
    identificationSeeds(lstSamples);
    regressionSeeds(lstSamples);
    handEditedSeeds(lstSamples);
    backupOddSeeds();
    return 0;
}

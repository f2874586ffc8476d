// libFuzzer target: the whole road from outside input to the bytes Lorimet would send back.
// The first byte chooses the road (FuzzRoad::Road):
// - datagrams from one sender: identification and acceptance of the device, its configuration,
//   the parameter table, the user's edits, export and import of the table, the automatic
//   backup, the transfer and acknowledgements;
// - a *.cfg file imported into a sample device's table and transferred;
// - a *.bak file previewed and restored to a sample device.
// Besides sanitizer reports, a broken promise of the road stops the run (see fail()).
#include "backupfile.h"
#include "configchanges.h"
#include "configfile.h"
#include "confighexdump.h"
#include "datagrams.h"
#include "devicetyperegistry.h"
#include "fuzzroadsamples.h"
#include "hexdump.h"
#include "parameterrules.h"
#include "parametertexts.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "protohandlerfabr.h"
#include "restorecheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

using namespace FuzzRoad;

extern "C" size_t LLVMFuzzerMutate(uint8_t* pData, size_t iSize, size_t iMaxSize);

namespace {
void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

std::unique_ptr<QTemporaryDir> g_pFolder;
ParameterTexts* g_pTexts = nullptr;
QMap<QString, QString>* g_pDeviceTypes = nullptr;
QVector<Sample>* g_pSamples = nullptr;
int g_iFileNumber = 0;

[[noreturn]] void fail(const char* pWhat, const QString& sDetail = QString())
{
    fprintf(stderr, "ROAD FAULT: %s: %s\n", pWhat, sDetail.toUtf8().replace('\0', "\\0").constData());
    abort();
}

QString hex(const QByteArray& ba)
{
    return QString::fromLatin1(ba.toHex(' '));
}

QString describe(const QMap<QString, QString>& map)
{
    QStringList lstParts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        lstParts << it.key() + QStringLiteral("=\"") + it.value() + QLatin1Char('"');
    return lstParts.join(QStringLiteral(", "));
}

// QSettings keeps every file it read in a process-wide cache, by name: a few names in turn keep
// that cache small, and are far enough apart in time that a new file never passes for the old one.
QString nextPath(const QString& sSuffix)
{
    g_iFileNumber = (g_iFileNumber + 1) % 64;
    return g_pFolder->filePath(QStringLiteral("f%1%2").arg(g_iFileNumber).arg(sSuffix));
}

void writeFile(const QString& sPath, const QByteArray& baData)
{
    QFile file(sPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(baData) != baData.size())
        fail("cannot write the input file", sPath);
}

// Width in bytes of the field a key's writer may touch.
int fieldWidth(int iType, int iOffset)
{
    switch (iType) {
    case Protocol::Type::Ip:
    case Protocol::Type::IpOptional:
        return Protocol::kIpLength;
    case Protocol::Type::Number:
    case Protocol::Type::MerlinBaud:
        return Protocol::kNumberLength;
    case Protocol::Type::Mac:
        return Protocol::kMacLength;
    case Protocol::Type::Text:
        return Protocol::kDescriptionLength;
    case Protocol::Type::Uart:
        // Three characters, except the gateway's bits before hardware 7.
        return iOffset == 85 ? 3 : 1;
    default:
        return 1;
    }
}

// One row of the parameter table: what the window keeps in twConfig.
struct Row
{
    QString sKey;
    int iType = 0;
    QString sName;
    QString sShown;
    bool bDisabled = false;
};

// The device as the window holds it: its handler, the table shown for it and the workflow's state.
struct Device
{
    // The window's workflow as far as the handler sees it: edits only while Editing, an
    // acknowledgement only while a transfer waits for it.
    enum class State
    {
        Reading,
        Editing,
        Transferring,
        Reconnecting
    };
    ProtoHandlerFabr factory;
    ProtoHandlerBase* pHandler = nullptr;
    QVector<Row> lstRows;
    bool bProduction = false;
    bool bChecksumOk = false;
    State state = State::Reading;
    QString sIp = QString::fromLatin1(kSenderIp);
};

const ParameterTexts& texts()
{
    return *g_pTexts;
}

ParameterRules::Context ruleContext(const Device& device, const Row& row)
{
    ParameterRules::Context context;
    context.sKey = row.sKey;
    context.iType = row.iType;
    context.sName = row.sName;
    context.sShownValue = row.sShown;
    context.sReference = device.pHandler->m_mapValues.value(row.sKey);
    context.sCurrentIp = device.sIp;
    context.setListedIps = {device.sIp, QString::fromLatin1(kOtherListedIp)};
    context.lstOptions = device.pHandler->getOptions(row.iType);
    context.bProductionMode = device.bProduction;
    context.pTexts = &texts();
    return context;
}

// The table as the window fills it from the handler (fillConfigTable).
void fillTable(Device& device)
{
    ProtoHandlerBase* pHandler = device.pHandler;
    device.lstRows.clear();
    for (auto it = pHandler->m_mapValues.cbegin(); it != pHandler->m_mapValues.cend(); ++it) {
        Row row;
        row.sKey = it.key();
        row.iType = pHandler->getType(it.key());
        row.sName = texts().parameterName(row.sKey);
        row.sShown = ParameterRules::shownValue(row.iType, it.value(), texts());
        row.bDisabled = row.iType == Protocol::Type::Fixed || pHandler->m_bReadOnly ||
                        (row.iType == Protocol::Type::Mac && !device.bProduction);
        texts().parameterDescription(row.sKey);
        // The table shows what the device holds: unedited, it must give back the same values.
        const QString sBack = ParameterRules::rawValue(row.iType, row.sShown, texts());
        if (sBack != it.value())
            fail("an unedited row does not give back the device's value",
                 row.sKey + QStringLiteral(": \"") + it.value() + QStringLiteral("\" -> \"") + row.sShown +
                     QStringLiteral("\" -> \"") + sBack + QLatin1Char('"'));
        device.lstRows.append(row);
    }
    pHandler->m_mapValuesRead = pHandler->m_mapValues;
    ConfigHexDump::lines(pHandler->m_baConfig);
    for (const Row& row : qAsConst(device.lstRows)) {
        if (pHandler->m_mapOffsets.contains(row.sKey))
            ConfigHexDump::highlightRanges(pHandler->m_mapOffsets.value(row.sKey), row.iType);
    }
}

// The table written back into the handler as the window does it (writeTableBack): rows by name.
void writeTableBack(Device& device)
{
    ProtoHandlerBase* pHandler = device.pHandler;
    for (auto it = pHandler->m_mapValues.begin(); it != pHandler->m_mapValues.end(); ++it) {
        const QString sName = texts().parameterName(it.key());
        for (const Row& row : qAsConst(device.lstRows)) {
            if (row.sName == sName) {
                it.value() = ParameterRules::rawValue(pHandler->getType(it.key()), row.sShown, texts());
                break;
            }
        }
    }
}

// Whether the value read back from the device is the value the user chose. Only for values the
// editors or the import accepted as a change; unedited values may be re-encoded as the devices do.
bool sameOnDevice(int iType, const QString& sChosen, const QString& sRead, bool* pbComparable)
{
    *pbComparable = true;
    switch (iType) {
    case Protocol::Type::Ip:
    case Protocol::Type::IpOptional:
        return sChosen == sRead;
    case Protocol::Type::Number:
    case Protocol::Type::DeviceAddress:
        // A number as typed, "01024" or "+5"; text that is no number goes as 0, as the editor says.
        return sChosen.toInt() == sRead.toInt();
    case Protocol::Type::Text:
        // The field ends at its first zero byte.
        return sChosen.left(sChosen.indexOf(QChar(0))) == sRead;
    case Protocol::Type::Mac: {
        // Seventeen hex digits and colons pass the editor wherever the colons stand; only the
        // usual form can be compared.
        static const QRegularExpression s_usual(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"));
        if (!s_usual.match(sChosen).hasMatch()) {
            *pbComparable = false;
            return true;
        }
        return sChosen == sRead;
    }
    case Protocol::Type::Fixed:
        *pbComparable = false;
        return true;
    default:
        return sChosen == sRead;
    }
}

// The automatic backup a transfer starts with, written and read back: it must hold exactly what
// the handler holds, and a restore of it must be recognised as the device's own configuration.
void backupRoundTrip(const Device& device, bool bAutomatic, const QString& sComment)
{
    const ProtoHandlerBase* pHandler = device.pHandler;
    const BackupFile backup =
        BackupFile::of(pHandler->m_mapInfo, pHandler->m_mapValuesRead, pHandler->m_baConfig, pHandler->calcChecksum(),
                       bAutomatic, sComment, QDateTime::currentDateTime());

    // Backups are named by the second: folders in turn keep a name from coming back too soon.
    const QString sFolder = nextPath(QStringLiteral(".backup"));
    const QString sMac = pHandler->m_mapValues.value(QLatin1String(Protocol::Key::MacAddress));
    const QString sPath = BackupFile::freePath(sFolder, pHandler->m_sTypeId, sMac, backup.m_dtCreated);
    const SettingsFileWriter::Result result = backup.save(sPath);
    if (!result.ok())
        fail("backup not written", result.sDetail);
    const QString sName = QFileInfo(sPath).fileName();
    if (!BackupFile::list(sFolder, sMac).contains(sName))
        fail("backup not listed for its device", sName);

    const BackupFile back = BackupFile::read(sPath);
    QFile::remove(sPath);
    if (back.m_baBinary != backup.m_baBinary)
        fail("backup datagram changed", hex(backup.m_baBinary) + QStringLiteral(" -> ") + hex(back.m_baBinary));
    if (back.m_iChecksum != backup.m_iChecksum || back.m_bAutomatic != bAutomatic)
        fail("backup checksum or mode changed");
    if (!bAutomatic && back.m_sComment != sComment)
        fail("backup comment changed", sComment + QStringLiteral(" -> ") + back.m_sComment);
    if (back.m_mapId != backup.m_mapId)
        fail("backup identification changed",
             describe(backup.m_mapId) + QStringLiteral(" -> ") + describe(back.m_mapId));
    if (back.m_mapConfig != backup.m_mapConfig)
        fail("backup values changed",
             describe(backup.m_mapConfig) + QStringLiteral(" -> ") + describe(back.m_mapConfig));
    if (back.m_dtCreated.toString(QLatin1String(ConfigFile::kDateTimeFormat)) !=
        backup.m_dtCreated.toString(QLatin1String(ConfigFile::kDateTimeFormat)))
        fail("backup time changed");
    if (!pHandler->m_baConfig.isEmpty() &&
        RestoreCheck::check(back.m_baBinary, *pHandler) != RestoreCheck::Verdict::Identical)
        fail("own backup not identical to the device's configuration");
}

// Export of the table and import of the same file into the same device: no message, and the
// table shows the exported values.
void exportImport(Device& device)
{
    const ProtoHandlerBase* pHandler = device.pHandler;
    ConfigFile file;
    file.m_dtSaved = QDateTime::currentDateTime();
    file.m_mapId = ConfigFile::identification(pHandler->m_mapInfo);
    for (const Row& row : qAsConst(device.lstRows))
        file.setValue(row.sKey, ParameterRules::rawValue(row.iType, row.sShown, texts()));
    ConfigFile::defaultName(pHandler->m_mapInfo, pHandler->m_mapValues);
    const QString sPath = nextPath(QStringLiteral(".cfg"));
    const SettingsFileWriter::Result result = file.save(sPath);
    if (!result.ok())
        fail("configuration file not written", result.sDetail);
    const ConfigFile back = ConfigFile::read(sPath);
    QFile::remove(sPath);
    if (back.m_mapId != file.m_mapId)
        fail("configuration file identification changed",
             describe(file.m_mapId) + QStringLiteral(" -> ") + describe(back.m_mapId));
    if (back.m_mapConfig != file.m_mapConfig)
        fail("configuration file values changed",
             describe(file.m_mapConfig) + QStringLiteral(" -> ") + describe(back.m_mapConfig));
    const ConfigFile::Identity identity = back.checkIdentity(pHandler->m_mapInfo);
    if (identity.mismatch != ConfigFile::Mismatch::None)
        fail("own configuration file refused", identity.sDevice + QStringLiteral(" / ") + identity.sFile);

    for (const Row& exported : qAsConst(device.lstRows)) {
        if (exported.iType == Protocol::Type::Fixed || exported.iType == Protocol::Type::Mac)
            continue;
        // The import starts each row from the device's value.
        Row row = exported;
        row.sShown = ParameterRules::shownValue(row.iType, pHandler->m_mapValues.value(row.sKey), texts());
        QString sColumn;
        if (!ConfigFile::takeValue(ruleContext(device, row), back.value(row.sKey), &sColumn))
            fail("own exported value refused on import", row.sKey + QStringLiteral(": ") + back.value(row.sKey));
        if (sColumn != exported.sShown)
            fail("own exported value imported differently", row.sKey + QStringLiteral(": \"") + exported.sShown +
                                                                QStringLiteral("\" -> \"") + sColumn +
                                                                QLatin1Char('"'));
    }
}

// Transfer of the table as the window and its session do it (on_pbSubmitChanges_clicked,
// DeviceSession::submit), with the promises of the handler's submit.
// mapChanged: keys whose value the user or a file changed, with the raw value chosen.
void transfer(Device& device, const QMap<QString, QString>& mapChanged)
{
    ProtoHandlerBase* pHandler = device.pHandler;
    backupRoundTrip(device, true, QString());
    writeTableBack(device);
    ConfigChanges::lines(pHandler->m_mapValuesRead, pHandler->m_mapValues, pHandler->m_mapTypes, texts());

    const QByteArray baBefore = pHandler->m_baConfig;
    const bool bChanged = pHandler->submitConfig(nullptr, device.sIp, false);
    if (pHandler->m_baConfig != baBefore)
        fail("trial submit not undone", hex(baBefore) + QStringLiteral(" -> ") + hex(pHandler->m_baConfig));
    if (!bChanged)
        return;
    pHandler->submitConfig(nullptr, device.sIp, true);
    device.state = Device::State::Transferring;
    const QByteArray& baSent = pHandler->m_baConfig;
    if (baSent.size() != baBefore.size())
        fail("submit changed the datagram's length");
    // Only the present fields and the checksum may change.
    QVector<bool> lstMayChange(baSent.size(), false);
    lstMayChange[baSent.size() - 3] = true;
    lstMayChange[baSent.size() - 2] = true;
    for (auto it = pHandler->m_mapOffsets.cbegin(); it != pHandler->m_mapOffsets.cend(); ++it) {
        if (!pHandler->m_mapValues.contains(it.key()))
            continue;
        const int iWidth = fieldWidth(pHandler->getType(it.key()), it.value());
        for (int i = it.value(); i < it.value() + iWidth && i < baSent.size(); ++i)
            lstMayChange[i] = true;
    }
    for (int i = 0; i < baSent.size(); ++i) {
        if (baSent.at(i) != baBefore.at(i) && !lstMayChange.at(i))
            fail("submit changed a byte outside every field", QString::number(i) + QStringLiteral(": ") + hex(baSent));
    }
    if (!pHandler->checkChecksum())
        fail("sent datagram without a good checksum", hex(baSent));
    HexDump::rows(baSent);

    // What the device reports back after it took the datagram.
    const RestoreCheck::Decoded readBack = RestoreCheck::decode(baSent, *pHandler);
    for (auto it = mapChanged.cbegin(); it != mapChanged.cend(); ++it) {
        if (!readBack.mapValues.contains(it.key()))
            fail("changed field missing after the transfer", it.key());
        bool bComparable = true;
        const QString sRead = readBack.mapValues.value(it.key());
        if (!sameOnDevice(pHandler->getType(it.key()), it.value(), sRead, &bComparable) && bComparable)
            fail("the device would not get the value chosen", it.key() + QStringLiteral(": \"") + it.value() +
                                                                  QStringLiteral("\" -> \"") + sRead +
                                                                  QLatin1Char('"'));
    }
}

// One user edit per row from the lines of an edit part, then export, import and transfer.
void editAndTransfer(Device& device, const QByteArray& baEdit)
{
    if (device.lstRows.isEmpty())
        return;
    ProtoHandlerBase* pHandler = device.pHandler;
    const QList<QByteArray> lstLines = baEdit.mid(int(qstrlen(kEditStart))).split('\n');
    QMap<QString, QString> mapChanged;
    for (int i = 0; i < device.lstRows.size() && i < lstLines.size(); ++i) {
        Row& row = device.lstRows[i];
        const QByteArray& baLine = lstLines.at(i);
        if (baLine.isEmpty() || row.bDisabled)
            continue;
        const ParameterRules::Context context = ruleContext(device, row);
        const ParameterRules::Editor editor = ParameterRules::editorFor(context);
        QString sInput;
        switch (editor.kind) {
        case ParameterRules::Editor::None:
            continue;
        case ParameterRules::Editor::TextEntry:
            sInput = baLine == kKeepLine ? editor.sInitialText : QString::fromUtf8(baLine);
            break;
        case ParameterRules::Editor::ListSelection: {
            // A list offers only its entries.
            const int iItem = baLine == kKeepLine ? editor.iCurrentItem : int(quint8(baLine.at(0)));
            if (iItem < 0)
                continue;
            sInput = editor.lstItems.at(iItem % editor.lstItems.size());
            break;
        }
        }
        const ParameterRules::Verdict verdict = ParameterRules::check(context, sInput);
        switch (verdict.outcome) {
        case ParameterRules::Verdict::Ignored:
            break;
        case ParameterRules::Verdict::Rejected:
            verdict.message();
            break;
        case ParameterRules::Verdict::Accepted: {
            row.sShown = verdict.sColumnText;
            const QString sRaw = ParameterRules::rawValue(row.iType, row.sShown, texts());
            if (sRaw != pHandler->m_mapValues.value(row.sKey))
                mapChanged.insert(row.sKey, sRaw);
            else
                mapChanged.remove(row.sKey);
            break;
        }
        }
    }
    exportImport(device);
    transfer(device, mapChanged);
}

// The reaction to a configuration the handler announced: the session's (DeviceSession::onNewConfig),
// then the window's (on_newConfig).
void showConfig(Device& device, bool bChecksumOk)
{
    device.bChecksumOk = bChecksumOk;
    device.lstRows.clear();
    if (!bChecksumOk)
        return;
    fillTable(device);
    if (device.state == Device::State::Reconnecting)
        device.pHandler->calcChecksum();
    device.state = Device::State::Editing;
    device.pHandler->requestConfig(nullptr, device.sIp);
}

// After a refusal or a time-out the device keeps what it had, and the session returns the handler
// to it: its bytes and its values must again be one configuration.
void restore(Device& device)
{
    ProtoHandlerBase* pHandler = device.pHandler;
    pHandler->restoreConfig();
    device.state = Device::State::Editing;
    const RestoreCheck::Decoded decoded = RestoreCheck::decode(pHandler->m_baConfig, *pHandler);
    for (auto it = pHandler->m_mapValues.cbegin(); it != pHandler->m_mapValues.cend(); ++it) {
        if (pHandler->getType(it.key()) != Protocol::Type::Fixed && decoded.mapValues.value(it.key()) != it.value())
            fail("after a failed transfer the handler's bytes and values differ", it.key());
    }
}

// An empty part: time passes without an answer (acknowledgement time-out, reconnection given up).
void timeOut(Device& device)
{
    if (device.state == Device::State::Transferring || device.state == Device::State::Reconnecting)
        restore(device);
}

// The link's acceptance of a replying device (DeviceLink::identify), and the session's hold on
// its handler's signals (DeviceSession::attachHandler).
void identify(Device& device, const QByteArray& data)
{
    Protocol::IdentificationReply reply;
    if (!Protocol::parseIdentificationReply(data, &reply))
        return;
    const QString sTypeText = g_pDeviceTypes->value(reply.sTypeId);
    const DeviceType* pType = DeviceTypeRegistry::find(reply.sTypeId);
    if (sTypeText.isEmpty()) {
        if (pType)
            fail("type table and registry disagree", reply.sTypeId);
        return;
    }
    device.pHandler = device.factory.createHandler(device.sIp, reply.sTypeId, reply.sHwVer, reply.sSwVer, reply.sDescr,
                                                   sTypeText, reply.sHwAddr);
    if (!device.pHandler)
        fail("no handler for a type in the table", reply.sTypeId);
    if (device.pHandler->m_sTypeId != reply.sTypeId || device.pHandler->m_sTypeText != sTypeText ||
        device.pHandler->m_sImage.isEmpty())
        fail("handler does not hold its identification", reply.sTypeId);
    QObject::connect(device.pHandler, &ProtoHandlerBase::newConfig,
                     [&device](const QString&, bool bChecksumOk) { showConfig(device, bChecksumOk); });
    QObject::connect(device.pHandler, &ProtoHandlerBase::writeConfigState, [&device](bool bOk) {
        // An answer nobody waits for changes nothing (DeviceSession::onWriteState).
        if (device.state != Device::State::Transferring)
            return;
        if (bOk)
            device.state = Device::State::Reconnecting;
        else
            restore(device);
    });
}

// One received datagram as the link reads, logs and dispatches it (DeviceLink::readPending).
void receive(Device& device, const QByteArray& data)
{
    Protocol::datagramText(data);
    HexDump::rows(data);
    if (data.isEmpty()) {
        if (device.pHandler)
            timeOut(device);
        return;
    }
    if (Protocol::isBareRefusal(data))
        return;
    if (device.pHandler)
        device.pHandler->processDatagram(data, QHostAddress(device.sIp), Protocol::kPort);
    else
        identify(device, data);
}

void datagramRoad(Device& device, const QByteArray& baInput)
{
    int iStart = 0;
    for (int iPart = 0; iStart <= baInput.size() && iPart < 32; ++iPart) {
        int iEnd = baInput.indexOf(kSeparator, iStart);
        if (iEnd < 0)
            iEnd = baInput.size();
        const QByteArray baPart = baInput.mid(iStart, iEnd - iStart);
        iStart = iEnd + int(qstrlen(kSeparator));
        if (baPart.startsWith(kEditStart)) {
            if (device.pHandler && device.state == Device::State::Editing)
                editAndTransfer(device, baPart);
        } else {
            receive(device, baPart);
        }
    }
}

// A sample device, found and read as the datagram road finds and reads it.
void sampleDevice(Device& device, quint8 iSelector)
{
    const Sample& sample = g_pSamples->at(int(iSelector & 0x3F) % g_pSamples->size());
    receive(device, sample.baIdentification);
    if (!device.pHandler)
        fail("sample device not accepted", QString::fromLatin1(sample.pName));
    receive(device, sample.baConfig);
    if (!device.bChecksumOk || device.lstRows.isEmpty())
        fail("sample configuration not shown", QString::fromLatin1(sample.pName));
}

// Import of a *.cfg file into the table (on_pbLoad_clicked), then a transfer.
void configFileRoad(Device& device, const QByteArray& baFile)
{
    const QString sPath = nextPath(QStringLiteral(".cfg"));
    writeFile(sPath, baFile);
    const ConfigFile file = ConfigFile::read(sPath);
    QFile::remove(sPath);
    ProtoHandlerBase* pHandler = device.pHandler;
    if (file.checkIdentity(pHandler->m_mapInfo).mismatch != ConfigFile::Mismatch::None)
        return;

    QMap<QString, QString> mapChanged;
    for (Row& row : device.lstRows) {
        const QString sDevice = pHandler->m_mapValues.value(row.sKey);
        row.sShown = ParameterRules::shownValue(row.iType, sDevice, texts());
        if (!file.hasValue(row.sKey) || row.iType == Protocol::Type::Fixed || row.iType == Protocol::Type::Mac)
            continue;
        QString sColumn;
        if (!ConfigFile::takeValue(ruleContext(device, row), file.value(row.sKey), &sColumn))
            continue;
        row.sShown = sColumn;
        const QString sRaw = ParameterRules::rawValue(row.iType, sColumn, texts());
        if (sRaw != sDevice)
            mapChanged.insert(row.sKey, sRaw);
    }
    exportImport(device);
    transfer(device, mapChanged);
}

// Preview and restore of a *.bak file (BackupLoader), then the device's refusal.
void backupFileRoad(Device& device, const QByteArray& baFile, bool bStamp)
{
    const QString sPath = nextPath(QStringLiteral(".bak"));
    writeFile(sPath, baFile);
    BackupFile backup = BackupFile::read(sPath);
    QFile::remove(sPath);
    ProtoHandlerBase* pHandler = device.pHandler;
    for (auto it = pHandler->m_mapValues.cbegin(); it != pHandler->m_mapValues.cend(); ++it) {
        const QString sValue = backup.m_mapConfig.value(ConfigFile::shortKey(it.key()));
        ParameterRules::shownValue(pHandler->getType(it.key()), sValue, texts());
    }
    if (bStamp)
        stampChecksum(reinterpret_cast<uint8_t*>(backup.m_baBinary.data()), size_t(backup.m_baBinary.size()));

    const QByteArray& baBackup = backup.m_baBinary;
    switch (RestoreCheck::check(baBackup, *pHandler)) {
    case RestoreCheck::Verdict::Identical:
        if (baBackup != pHandler->m_baConfig)
            fail("a different backup counted as identical");
        return;
    case RestoreCheck::Verdict::ForeignType:
        Protocol::configTypeId(baBackup);
        return;
    case RestoreCheck::Verdict::NoConfiguration:
    case RestoreCheck::Verdict::LengthDiffers:
    case RestoreCheck::Verdict::BadChecksum:
    case RestoreCheck::Verdict::ForeignMac:
        return;
    case RestoreCheck::Verdict::Restore:
        break;
    }

    const RestoreCheck::Decoded restored = RestoreCheck::decode(baBackup, *pHandler);
    ConfigChanges::lines(pHandler->m_mapValuesRead, restored.mapValues, restored.mapTypes, texts());
    const QByteArray baBefore = pHandler->m_baConfig;
    const QMap<QString, QString> mapBefore = pHandler->m_mapValuesRead;
    pHandler->processDatagram(baBackup, QHostAddress(device.sIp), Protocol::kPort);
    // What goes to the device is what was checked, and the question listed what it holds.
    if (pHandler->m_baConfig != baBackup)
        fail("restore sends other bytes than the backup's",
             hex(baBackup) + QStringLiteral(" -> ") + hex(pHandler->m_baConfig));
    for (auto it = pHandler->m_mapValues.cbegin(); it != pHandler->m_mapValues.cend(); ++it) {
        if (pHandler->getType(it.key()) != Protocol::Type::Fixed && restored.mapValues.value(it.key()) != it.value())
            fail("restore question showed other values than restored", it.key());
    }
    pHandler->m_baConfigPrev = baBefore;
    pHandler->m_mapValuesRead = mapBefore;
    pHandler->sendConfig(nullptr, device.sIp);
    pHandler->calcChecksum();
    HexDump::rows(pHandler->m_baConfig);
    device.state = Device::State::Transferring;
    // The device refuses: it keeps its own configuration, and so does the handler.
    pHandler->processDatagram(QByteArrayLiteral("(err)CHECKSUM"), QHostAddress(device.sIp), Protocol::kPort);
    if (pHandler->m_baConfig != baBefore)
        fail("refused restore left the backup's bytes in the handler");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The writers' debug lines would drown the fuzzer's own output.
    qInstallMessageHandler(quietMessages);
    // Every input writes files: TMPDIR is best a folder in memory that the caller removes.
    g_pFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lorimet-road-XXXXXX"));
    if (!g_pFolder->isValid())
        fail("no folder for the files");
    g_pTexts = new ParameterTexts;
    g_pTexts->fillStandard();
    g_pDeviceTypes = new QMap<QString, QString>;
    DeviceTypeRegistry::fillDeviceTypes(*g_pDeviceTypes);
    g_pSamples = new QVector<Sample>(samples());
    atexit([]() { g_pFolder.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize)
{
    if (iSize < size_t(kHeaderLength) || iSize > 1 << 16)
        return 0;
    const QByteArray baInput(reinterpret_cast<const char*>(pData) + kHeaderLength, int(iSize) - kHeaderLength);
    const Road road = Road(pData[0] % 3);
    Device device;
    device.bProduction = (pData[1] & kProductionFlag) != 0;
    switch (road) {
    case Road::Datagrams:
        datagramRoad(device, baInput);
        break;
    case Road::ConfigFile:
        sampleDevice(device, pData[1]);
        configFileRoad(device, baInput);
        break;
    case Road::BackupFile:
        sampleDevice(device, pData[1]);
        backupFileRoad(device, baInput, (pData[1] & kStampFlag) != 0);
        break;
    }
    return 0;
}

// Configuration datagrams keep a good checksum after most mutations, so that the inputs get
// past the checksum test into the families' fields; a share keeps whatever the mutation left.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* pData, size_t iSize, size_t iMaxSize, unsigned int iSeed)
{
    iSize = LLVMFuzzerMutate(pData, iSize, iMaxSize);
    std::minstd_rand random(iSeed);
    if (iSize <= size_t(kHeaderLength) || pData[0] % 3 != int(Road::Datagrams) || random() % 5 == 0)
        return iSize;
    const size_t iSeparator = strlen(kSeparator);
    size_t iStart = kHeaderLength;
    while (iStart <= iSize) {
        const uint8_t* pEnd =
            static_cast<const uint8_t*>(memmem(pData + iStart, iSize - iStart, kSeparator, iSeparator));
        const size_t iEnd = pEnd ? size_t(pEnd - pData) : iSize;
        stampChecksum(pData + iStart, iEnd - iStart);
        iStart = iEnd + iSeparator;
    }
    return iSize;
}

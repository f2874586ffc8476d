#include "fleetcommand.h"

#include "appsettings.h"
#include "backupfile.h"
#include "configchanges.h"
#include "configfile.h"
#include "configplan.h"
#include "datagrams.h"
#include "devicelink.h"
#include "devicesearch.h"
#include "fleetoutput.h"
#include "globaldata.h"
#include "parameterrules.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "restorecheck.h"
#include "settingskeys.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
// The results a device can end with: the session's outcomes, and the dry run's own.
const QString kDone = DeviceSession::outcomeText(DeviceSession::Outcome::Done);
const QString kDoneAckLost = DeviceSession::outcomeText(DeviceSession::Outcome::DoneAckLost);
const QString kUnchanged = DeviceSession::outcomeText(DeviceSession::Outcome::Unchanged);
const QString kRefused = DeviceSession::outcomeText(DeviceSession::Outcome::Refused);
const QString kNoAnswer = DeviceSession::outcomeText(DeviceSession::Outcome::NoAnswer);
const QString kFailed = DeviceSession::outcomeText(DeviceSession::Outcome::Failed);
const QString kWouldChange = QStringLiteral("would change");
} // namespace

FleetCommand::FleetCommand(const FleetOptions& options, const QString& sFolder, QTextStream& out, QTextStream& err,
                           QObject* pParent)
    : QObject(pParent), m_options(options), m_sFolder(sFolder), m_out(out), m_err(err)
{
    m_texts.fillStandard();
}

FleetCommand::~FleetCommand()
{
    delete m_pSettings;
}

void FleetCommand::finishWith(int iCode)
{
    m_iExitCode = iCode;
    m_out.flush();
    m_err.flush();
    if (m_pLoop)
        m_pLoop->exit(iCode);
}

int FleetCommand::run()
{
    using namespace SettingsKeys;
    m_pSettings = new AppSettings(QDir(m_sFolder).filePath(QStringLiteral("settings.ini")));
    const AppSettings& s = *m_pSettings;
    m_timing.iIdentifyMs = m_options.m_iTimeoutMs;
    m_timing.iReadTimeoutMs = AppSettings::parseInt(s.readString(ReadTimeout, QStringLiteral("3000")));
    m_timing.iAckTimeoutMs = AppSettings::parseInt(s.readString(AckTimeout, QStringLiteral("5000")));
    m_timing.iReconnectMs = AppSettings::parseInt(s.readString(Reconnect, QStringLiteral("500")));
    m_timing.iMaxReconnect = AppSettings::parseInt(s.readString(MaxReconnect, QStringLiteral("15")));

    // A backup may be named as the backup dialog lists it, without its folder.
    const QString sInBackups = QDir(m_sFolder).filePath(QStringLiteral("backup/") + m_options.m_sFile);
    if (m_options.m_command == FleetOptions::Command::Restore && !QFileInfo(m_options.m_sFile).isFile() &&
        QFileInfo(sInBackups).isFile())
        m_options.m_sFile = sInBackups;
    if (m_options.m_command == FleetOptions::Command::Restore && !QFileInfo(m_options.m_sFile).isFile()) {
        m_err << "lorimet-cli: no backup file " << m_options.m_sFile << "\n";
        return BadUsage;
    }
    if (m_options.m_command == FleetOptions::Command::Apply && !QFileInfo(m_options.m_sFile).isFile()) {
        m_err << "lorimet-cli: no configuration file " << m_options.m_sFile << "\n";
        return BadUsage;
    }

    m_pLink = new DeviceLink(this);
    QString sError;
    if (!m_pLink->bind(&sError)) {
        m_err << "lorimet-cli: UDP port " << Protocol::kPort
              << " is in use: another Lorimet or lorimet-cli is already running on this computer.\n"
              << "Close it and try again. (" << sError << ")\n";
        m_err.flush();
        return SomeFailed;
    }

    QEventLoop loop;
    m_pLoop = &loop;
    QTimer::singleShot(0, this, [this]() {
        if (m_options.m_command == FleetOptions::Command::Search) {
            startSearch([this]() {
                QList<FleetOutput::DeviceRow> lstRows;
                for (const QString& sIp : foundOfType())
                    lstRows << FleetOutput::deviceRow(*m_pLink->handler(sIp));
                std::sort(lstRows.begin(), lstRows.end(), [](const auto& a, const auto& b) {
                    return QHostAddress(a.sAddress).toIPv4Address() < QHostAddress(b.sAddress).toIPv4Address();
                });
                if (m_options.m_sFormat == QLatin1String("csv"))
                    m_out << FleetOutput::devicesCsv(lstRows);
                else if (m_options.m_sFormat == QLatin1String("json"))
                    m_out << FleetOutput::devicesJson(lstRows);
                else
                    m_out << FleetOutput::devicesTable(lstRows);
                m_err << lstRows.size() << (lstRows.size() == 1 ? " device" : " devices") << " found.\n";
                finishWith(AllDone);
            });
            return;
        }
        if (m_options.m_bFromSearch) {
            startSearch([this]() {
                const QStringList lstIps = foundOfType();
                if (lstIps.isEmpty()) {
                    m_err << "lorimet-cli: the search found no device to work on.\n";
                    finishWith(SomeFailed);
                    return;
                }
                startTargets(lstIps);
            });
            return;
        }
        startTargets(m_options.m_lstAddresses);
    });
    const int iCode = loop.exec();
    m_pLoop = nullptr;
    return iCode;
}

QStringList FleetCommand::foundOfType() const
{
    QStringList lstIps;
    for (const QString& sIp : m_pLink->addresses()) {
        const ProtoHandlerBase* pHandler = m_pLink->handler(sIp);
        // A type ID as the devices send it, or the start of the type's name ("Kestrel").
        if (m_options.m_sType.isEmpty() || pHandler->m_sTypeId.compare(m_options.m_sType, Qt::CaseInsensitive) == 0 ||
            pHandler->m_sTypeText.startsWith(m_options.m_sType, Qt::CaseInsensitive))
            lstIps << sIp;
    }
    return lstIps;
}

void FleetCommand::startSearch(const std::function<void()>& next)
{
    using namespace SettingsKeys;
    DeviceSearch::Options options;
    options.lstDirect = m_pSettings->readList(IpList);
    for (const QString& sIp : m_options.m_lstSearchIps) {
        if (!options.lstDirect.contains(sIp))
            options.lstDirect << sIp;
    }
    if (!m_options.m_sRange.isEmpty()) {
        const QStringList lstRange = DeviceSearch::expandRange(m_options.m_sRange, m_pSettings->readInt(MinVal, 1),
                                                               m_pSettings->readInt(MaxVal, 254));
        if (lstRange.isEmpty()) {
            m_err << "lorimet-cli: --range takes the form 192.168.0.*\n";
            finishWith(BadUsage);
            return;
        }
        options.lstDirect << lstRange;
    }
    options.bLimited = m_options.m_bLimited || m_pSettings->readBool(LimitedBroadcasts, false);
    options.iSettleMs = m_options.m_iTimeoutMs;
    options.iMaxPasses = m_options.m_iPasses;
    auto* pSearch = new DeviceSearch(m_pLink, options, this);
    connect(pSearch, &DeviceSearch::finished, this, next);
    m_err << "Searching";
    if (!options.lstDirect.isEmpty())
        m_err << " (and asking " << options.lstDirect.size() << " addresses directly)";
    m_err << "...\n";
    m_err.flush();
    pSearch->start();
}

void FleetCommand::startTargets(const QStringList& lstIps)
{
    const bool bSetsAddress =
        std::any_of(m_options.m_lstAssignments.cbegin(), m_options.m_lstAssignments.cend(),
                    [](const auto& a) { return a.first.compare(QLatin1String("LOCAL_IP"), Qt::CaseInsensitive) == 0; });
    if (bSetsAddress && lstIps.size() > 1) {
        m_err << "lorimet-cli: LOCAL_IP gives a device its own address: set it on one device at a time.\n";
        finishWith(BadUsage);
        return;
    }
    // The window knows every device of its search; asked first, a device already at the new
    // address joins the list here, and the address rule refuses to give it away twice.
    QStringList lstNewAddresses;
    for (const auto& assignment : qAsConst(m_options.m_lstAssignments)) {
        if (assignment.first.compare(QLatin1String("LOCAL_IP"), Qt::CaseInsensitive) == 0)
            lstNewAddresses << assignment.second.trimmed();
    }
    // A file given to many devices leaves each its own address; given to one, it may move it.
    if (m_options.m_command == FleetOptions::Command::Apply && lstIps.size() == 1)
        lstNewAddresses << ConfigFile::read(m_options.m_sFile).value(QLatin1String(Protocol::Key::LocalIp)).trimmed();
    QStringList lstProbe;
    for (const QString& sAddress : qAsConst(lstNewAddresses)) {
        if (ParameterRules::isDottedIpv4(sAddress) && !lstIps.contains(sAddress))
            lstProbe << sAddress;
    }
    if (!lstProbe.isEmpty() && !m_pLink->handler(lstProbe.first())) {
        DeviceSearch::Options options;
        options.lstDirect = lstProbe;
        options.bBroadcast = false;
        options.iSettleMs = m_options.m_iTimeoutMs;
        auto* pProbe = new DeviceSearch(m_pLink, options, this);
        connect(pProbe, &DeviceSearch::finished, this, [this, lstIps]() { fetchTargets(lstIps); });
        pProbe->start();
        return;
    }
    fetchTargets(lstIps);
}

void FleetCommand::fetchTargets(const QStringList& lstIps)
{
    QList<int> lstIndexes;
    for (const QString& sIp : lstIps) {
        Target target;
        target.pSession = new DeviceSession(m_pLink, sIp, m_timing, this);
        DeviceSession::Options options;
        options.iRetries = m_options.m_iRetries;
        options.bReadBackLostAck = true;
        target.pSession->setOptions(options);
        lstIndexes << m_lstTargets.size();
        m_lstTargets << target;
    }
    runBounded(
        lstIndexes, [](DeviceSession* pSession) { pSession->fetch(); }, QStringLiteral("read"),
        [this]() { afterFetch(); });
}

void FleetCommand::runBounded(const QList<int>& lstIndexes, const std::function<void(DeviceSession*)>& start,
                              const QString& sWhat, const std::function<void()>& done)
{
    if (lstIndexes.isEmpty()) {
        done();
        return;
    }
    struct Progress
    {
        QList<int> lstQueue;
        int iRunning = 0;
        int iFinished = 0;
        int iTotal = 0;
    };
    auto pProgress = std::make_shared<Progress>();
    pProgress->lstQueue = lstIndexes;
    pProgress->iTotal = lstIndexes.size();
    auto pLaunch = std::make_shared<std::function<void()>>();
    *pLaunch = [this, pProgress, pLaunch, start, sWhat, done]() {
        while (pProgress->iRunning < m_options.m_iParallel && !pProgress->lstQueue.isEmpty()) {
            const int iIndex = pProgress->lstQueue.takeFirst();
            DeviceSession* pSession = m_lstTargets.at(iIndex).pSession;
            ++pProgress->iRunning;
            auto pConnection = std::make_shared<QMetaObject::Connection>();
            *pConnection = connect(
                pSession, &DeviceSession::finished, this,
                [this, pSession, pConnection, pProgress, pLaunch, sWhat, done]() {
                    disconnect(*pConnection);
                    --pProgress->iRunning;
                    ++pProgress->iFinished;
                    const DeviceSession::Outcome outcome = pSession->outcome();
                    m_err << "[" << pProgress->iFinished << "/" << pProgress->iTotal << "] " << sWhat << " "
                          << pSession->requestedIp() << ": "
                          << (outcome == DeviceSession::Outcome::Pending ? QStringLiteral("ok")
                                                                         : DeviceSession::outcomeText(outcome))
                          << "\n";
                    m_err.flush();
                    if (pProgress->iFinished == pProgress->iTotal) {
                        // The launcher holds itself; let it go with the last device.
                        *pLaunch = nullptr;
                        done();
                        return;
                    }
                    (*pLaunch)();
                },
                // Never inside start(): a device that ends at once must not
                // end the launcher while it runs.
                Qt::QueuedConnection);
            start(pSession);
        }
    };
    (*pLaunch)();
}

QString FleetCommand::typeOf(const Target& target) const
{
    const ProtoHandlerBase* pHandler = target.pSession->handler();
    return pHandler ? pHandler->m_sTypeText : QString();
}

void FleetCommand::afterFetch()
{
    for (Target& target : m_lstTargets) {
        if (target.pSession->outcome() != DeviceSession::Outcome::Pending) {
            target.sResult = DeviceSession::outcomeText(target.pSession->outcome());
            target.sDetail = target.pSession->message();
        }
    }
    switch (m_options.m_command) {
    case FleetOptions::Command::Read:
        doRead();
        return;
    case FleetOptions::Command::Backup:
        doBackup();
        return;
    case FleetOptions::Command::Set:
    case FleetOptions::Command::Apply:
    case FleetOptions::Command::Restore:
        planChanges();
        return;
    case FleetOptions::Command::Search:
    case FleetOptions::Command::None:
        break;
    }
    finishWith(BadUsage);
}

void FleetCommand::doRead()
{
    QList<const ProtoHandlerBase*> lstHandlers;
    for (Target& target : m_lstTargets) {
        if (!target.sResult.isEmpty())
            continue;
        const ProtoHandlerBase* pHandler = target.pSession->handler();
        lstHandlers << pHandler;
        target.sResult = kDone;
        if (m_options.m_sOut.isEmpty())
            continue;
        // One device: the file named; several (or a folder named): the window's default names there.
        QString sPath = m_options.m_sOut;
        if (m_lstTargets.size() > 1 || QFileInfo(sPath).isDir() || sPath.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(sPath);
            sPath = QDir(sPath).filePath(ConfigFile::defaultName(pHandler->m_mapInfo, pHandler->m_mapValues) +
                                         QStringLiteral(".cfg"));
        }
        ConfigFile file;
        file.m_dtSaved = QDateTime::currentDateTime();
        file.m_mapId = ConfigFile::identification(pHandler->m_mapInfo);
        for (auto it = pHandler->m_mapValues.cbegin(); it != pHandler->m_mapValues.cend(); ++it)
            file.setValue(it.key(), it.value());
        const SettingsFileWriter::Result result = file.save(sPath);
        if (result.ok()) {
            target.sDetail = sPath;
        } else {
            GlobalData::log(QStringLiteral(">>ERR: error writing config file \"%1\": %2").arg(sPath, result.sDetail));
            target.sResult = kFailed;
            target.sDetail = QStringLiteral("%1 could not be written: %2").arg(sPath, result.sDetail);
        }
    }
    if (m_options.m_sFormat == QLatin1String("json"))
        m_out << FleetOutput::configJson(lstHandlers, m_texts);
    else
        m_out << FleetOutput::configTable(lstHandlers, m_texts);
    printSummary(m_err);
    finishWith(anyFailed() ? SomeFailed : AllDone);
}

void FleetCommand::doBackup()
{
    for (Target& target : m_lstTargets) {
        if (!target.sResult.isEmpty())
            continue;
        const ProtoHandlerBase* pHandler = target.pSession->handler();
        const BackupFile backup =
            BackupFile::of(pHandler->m_mapInfo, pHandler->m_mapValuesRead, pHandler->m_baConfig,
                           pHandler->calcChecksum(), false, m_options.m_sComment, QDateTime::currentDateTime());
        const QString sPath = BackupFile::freePath(
            QDir(m_sFolder).filePath(QStringLiteral("backup")), pHandler->m_sTypeId,
            pHandler->m_mapValuesRead.value(QLatin1String(Protocol::Key::MacAddress)), backup.m_dtCreated);
        const SettingsFileWriter::Result result = backup.save(sPath);
        if (result.ok()) {
            target.sResult = kDone;
            target.sDetail = QDir(m_sFolder).relativeFilePath(sPath);
        } else {
            GlobalData::log(
                QStringLiteral(">>ERR: backup file \"%1\" could not be written: %2").arg(sPath, result.sDetail));
            target.sResult = kFailed;
            target.sDetail = QStringLiteral("%1 could not be written: %2").arg(sPath, result.sDetail);
        }
    }
    printSummary(m_out);
    finishWith(anyFailed() ? SomeFailed : AllDone);
}

void FleetCommand::planChanges()
{
    QSet<QString> setListed;
    for (const QString& sIp : m_pLink->addresses())
        setListed.insert(sIp);
    ConfigFile file;
    BackupFile backup;
    if (m_options.m_command == FleetOptions::Command::Apply)
        file = ConfigFile::read(m_options.m_sFile);
    if (m_options.m_command == FleetOptions::Command::Restore)
        backup = BackupFile::read(m_options.m_sFile);

    QStringList lstErrors;
    for (Target& target : m_lstTargets) {
        if (!target.sResult.isEmpty())
            continue;
        const ProtoHandlerBase* pHandler = target.pSession->handler();
        const QString sIp = target.pSession->ip();
        QStringList lstChanges;
        if (m_options.m_command == FleetOptions::Command::Restore) {
            const QByteArray& baBackup = backup.m_baBinary;
            const RestoreCheck::Verdict verdict = RestoreCheck::check(baBackup, *pHandler);
            QString sRefusal;
            switch (verdict) {
            case RestoreCheck::Verdict::Identical:
                target.sResult = kUnchanged;
                target.sDetail = QStringLiteral("backup and device configuration are identical");
                continue;
            case RestoreCheck::Verdict::NoConfiguration:
                sRefusal = QStringLiteral("the backup file holds no valid device configuration");
                break;
            case RestoreCheck::Verdict::ForeignType:
                sRefusal = QStringLiteral("the backup holds the configuration of another device type (\"%1\")")
                               .arg(Protocol::configTypeId(baBackup));
                break;
            case RestoreCheck::Verdict::LengthDiffers:
                sRefusal = QStringLiteral("the backup's configuration has %1 bytes, the device's %2")
                               .arg(baBackup.size())
                               .arg(pHandler->m_baConfig.size());
                break;
            case RestoreCheck::Verdict::BadChecksum:
                sRefusal = QStringLiteral("the backup's configuration is damaged: its checksum is wrong");
                break;
            case RestoreCheck::Verdict::Restore:
                break;
            }
            const RestoreCheck::Decoded decoded = RestoreCheck::decode(baBackup, *pHandler);
            const QString sKeyMac = QLatin1String(Protocol::Key::MacAddress);
            // The datagram carries the MAC address: another device's backup would give this one a foreign MAC.
            if (sRefusal.isEmpty() && BackupFile::macDigits(decoded.mapValues.value(sKeyMac)) !=
                                          BackupFile::macDigits(pHandler->m_mapValuesRead.value(sKeyMac)))
                sRefusal = QStringLiteral("the backup belongs to the device with MAC address %1")
                               .arg(decoded.mapValues.value(sKeyMac));
            if (!sRefusal.isEmpty()) {
                GlobalData::log(
                    QStringLiteral(">>ERR: backup file \"%1\" not restored: %2").arg(m_options.m_sFile, sRefusal));
                target.sResult = kRefused;
                target.sDetail = sRefusal;
                continue;
            }
            lstChanges = ConfigChanges::lines(pHandler->m_mapValuesRead, decoded.mapValues, decoded.mapTypes, m_texts);
            target.baRestore = baBackup;
        } else {
            const ConfigPlan plan =
                m_options.m_command == FleetOptions::Command::Set
                    ? ConfigPlan::forAssignments(*pHandler, m_options.m_lstAssignments, m_texts, setListed)
                    : ConfigPlan::forFile(*pHandler, file, m_texts, setListed, m_lstTargets.size() > 1);
            for (const QString& sError : plan.m_lstErrors)
                lstErrors << sIp + QStringLiteral(": ") + sError;
            if (plan.m_bIncomplete)
                m_err << sIp << ": "
                      << FleetOutput::oneLine(QCoreApplication::translate(
                             "Lorimet", "Die Konfigurationsdatei ist unvollständig:\n\n"
                                        "Es konnten nicht alle Parameterwerte geladen werden!"))
                      << "\n";
            for (const auto& refused : plan.m_lstRefused)
                m_err << sIp << ": " << refused.first << ": \"" << refused.second
                      << "\" is invalid; the device keeps its value\n";
            if (plan.isRefused()) {
                target.sResult = kRefused;
                target.sDetail = plan.m_sRefusal;
                continue;
            }
            if (!plan.changesSomething()) {
                target.sResult = kUnchanged;
                continue;
            }
            lstChanges = plan.m_lstChanges;
            target.mapValues = plan.m_mapValues;
        }
        target.bWrite = true;
        m_out << sIp << " (" << pHandler->m_sTypeText << ", \"" << pHandler->m_sDescription << "\"):\n";
        for (const QString& sChange : qAsConst(lstChanges))
            m_out << "  " << sChange << "\n";
    }

    if (!lstErrors.isEmpty()) {
        for (const QString& sError : qAsConst(lstErrors))
            m_err << sError << "\n";
        m_err << "lorimet-cli: nothing was sent.\n";
        finishWith(BadUsage);
        return;
    }
    const int iToWrite = static_cast<int>(
        std::count_if(m_lstTargets.cbegin(), m_lstTargets.cend(), [](const Target& t) { return t.bWrite; }));
    if (m_options.m_bDryRun) {
        for (Target& target : m_lstTargets) {
            if (target.bWrite) {
                target.sResult = kWouldChange;
                target.sDetail = QStringLiteral("dry run: nothing sent");
            }
        }
        printSummary(m_out);
        finishWith(anyFailed() ? SomeFailed : AllDone);
        return;
    }
    if (iToWrite > 0 && !m_options.m_bYes) {
        const QString sQuestion = QStringLiteral("Write to %1 %2? [y/N] ")
                                      .arg(iToWrite)
                                      .arg(iToWrite == 1 ? QStringLiteral("device") : QStringLiteral("devices"));
        if (!m_confirm) {
            m_err << "lorimet-cli: not on a terminal: give --yes to write. Nothing was sent.\n";
            finishWith(BadUsage);
            return;
        }
        m_out.flush();
        if (!m_confirm(sQuestion)) {
            m_err << "lorimet-cli: not confirmed. Nothing was sent.\n";
            finishWith(BadUsage);
            return;
        }
    }
    writeChanges();
}

void FleetCommand::writeChanges()
{
    QList<int> lstIndexes;
    for (int i = 0; i < m_lstTargets.size(); ++i) {
        if (m_lstTargets.at(i).bWrite)
            lstIndexes << i;
    }
    const bool bAutoBackup = m_pSettings->readBool(QLatin1String(SettingsKeys::AutoBackup), true);
    const QString sBackupFolder = bAutoBackup ? QDir(m_sFolder).filePath(QStringLiteral("backup")) : QString();
    runBounded(
        lstIndexes,
        [this, sBackupFolder](DeviceSession* pSession) {
            for (const Target& target : qAsConst(m_lstTargets)) {
                if (target.pSession != pSession)
                    continue;
                if (target.baRestore.isEmpty())
                    pSession->write(target.mapValues, sBackupFolder);
                else
                    pSession->restore(target.baRestore);
                return;
            }
        },
        QStringLiteral("write"),
        [this]() {
            for (Target& target : m_lstTargets) {
                if (!target.bWrite)
                    continue;
                target.sResult = DeviceSession::outcomeText(target.pSession->outcome());
                target.sDetail = target.pSession->message();
                if (target.pSession->ip() != target.pSession->requestedIp())
                    target.sDetail =
                        (QStringLiteral("now at %1. ").arg(target.pSession->ip()) + target.sDetail).trimmed();
            }
            printSummary(m_out);
            finishWith(anyFailed() ? SomeFailed : AllDone);
        });
}

bool FleetCommand::anyFailed() const
{
    for (const Target& target : m_lstTargets) {
        if (target.sResult != kDone && target.sResult != kDoneAckLost && target.sResult != kUnchanged &&
            target.sResult != kWouldChange)
            return true;
    }
    return false;
}

void FleetCommand::printSummary(QTextStream& stream)
{
    QList<FleetOutput::ResultRow> lstRows;
    QMap<QString, int> mapCounts;
    for (const Target& target : qAsConst(m_lstTargets)) {
        lstRows << FleetOutput::ResultRow{target.pSession->requestedIp(), typeOf(target), target.sResult,
                                          target.sDetail};
        ++mapCounts[target.sResult];
    }
    stream << "\n" << FleetOutput::resultsTable(lstRows);
    QStringList lstCounts;
    for (const QString& sResult : {kDone, kDoneAckLost, kWouldChange, kUnchanged, kRefused, kNoAnswer, kFailed}) {
        if (mapCounts.value(sResult) > 0 || sResult == kDone)
            lstCounts << QStringLiteral("%1 %2").arg(mapCounts.value(sResult)).arg(sResult);
    }
    stream << lstCounts.join(QStringLiteral(", ")) << "\n";
    stream.flush();
}

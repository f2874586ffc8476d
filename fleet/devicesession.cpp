/*
 * Takes one device through identifying, reading, writing and confirming its configuration as a
 * state machine: m_stage tells which answer is awaited, and the slots check it so that a late or
 * stray signal does not move the session on. fetch() leaves a handler holding a sound
 * configuration; write(), submit() and restore() need one and meet in startTransfer(). An
 * acknowledgement leads through repeated requests to confirm(), which compares checksums; a
 * missing one can lead to startReadBack(), which compares the bytes. Outcomes go through finish(),
 * except a successful read, which emits finished() itself.
 */
#include "devicesession.h"

#include "backupfile.h"
#include "datagrams.h"
#include "devicelink.h"
#include "globaldata.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "searchchain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QTimer>

// m_sIp follows the device to a new address, while m_sRequestedIp keeps the one the caller asked
// for.
DeviceSession::DeviceSession(DeviceLink* pLink, const QString& sIp, const Timing& timing, QObject* pParent)
    : QObject(pParent), m_pLink(pLink), m_sIp(sIp), m_sRequestedIp(sIp), m_timing(timing), m_pTimer(new QTimer(this)),
      m_pReconnectTimer(new QTimer(this))
{
    // One wait at a time, each ending once. m_pReconnectTimer stays periodic, so it has to be
    // stopped explicitly on every way out of Reconnecting.
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &DeviceSession::onTimeout);
    connect(m_pReconnectTimer, &QTimer::timeout, this, &DeviceSession::onReconnectTick);
}

DeviceSession::~DeviceSession() = default;

// m_pHandler is a QPointer and turns null if the handler is destroyed, so it is tested each time.
// The checksum is computed only once there are bytes to compute it from.
bool DeviceSession::hasConfig() const
{
    return m_pHandler && !m_pHandler->m_baConfig.isEmpty() && m_pHandler->checkChecksum();
}

// False before the first write, since m_bIpChanged is set in startTransfer().
bool DeviceSession::stayedAtDefaultIp() const
{
    return m_bIpChanged && m_sIp == QLatin1String(Protocol::kDefaultAddress);
}

QString DeviceSession::badChecksumText()
{
    return QCoreApplication::translate("Lorimet",
                                       "Fehler beim Auslesen der Konfiguration:\n\nDie Prüfsumme ist fehlerhaft!");
}

QString DeviceSession::noAcknowledgementText()
{
    return QCoreApplication::translate("Lorimet", "Das Gerät antwortet nicht in der vorgegebenen Zeit!\n"
                                                  "Die Übertragung wird abgebrochen!");
}

QString DeviceSession::defaultIpNote()
{
    // The leading line breaks set the note off from a text it is appended to; doneNote() trims
    // them when the note comes first.
    return QCoreApplication::translate(
        "Lorimet", "\n\nBitte vergessen Sie nicht den DIP-Schalter\nfür die Default-IP wieder zu deaktivieren");
}

QString DeviceSession::confirmationHint(const ProtoHandlerBase& handler)
{
    // An exact comparison of the type text; the empty result for every other type is what
    // doneNote() tests for.
    if (handler.m_sTypeText != QLatin1String("Kestrel/Rurovizudad"))
        return QString();
    return QCoreApplication::translate("Lorimet",
                                       "Falls die LED am Gerät rot blinkt, drücken Sie bitte beide Joystick-Tasten\n"
                                       "innerhalb von 30 Sekunden gleichzeitig, um die Konfiguration zu übernehmen!");
}

// A time-out is coarse, as every other timer of a front end: what follows it (a box, the search
// buttons coming back a second later) keeps the same rhythm.
void DeviceSession::startTimeOut(int iMs)
{
    // Set on every start, because identifyNext() switches this same timer to precise and the type
    // would otherwise stay so. A coarse timer may be off by about 5 %, so 3000 ms can vary by some
    // 150 ms.
    m_pTimer->setTimerType(Qt::CoarseTimer);
    m_pTimer->start(iMs);
}

void DeviceSession::setStage(Stage stage)
{
    // Stored before the signal, so that a slot calling stage() sees the new value. The signal also
    // comes when the stage stays the same, as on each repeated request in Reading.
    m_stage = stage;
    emit stageChanged(stage);
}

// Looks to the link only while no handler is attached, so a device the link already knows can be
// written without fetch(). False means no handler, no configuration, or one with a wrong checksum.
bool DeviceSession::ensureHandler()
{
    if (!m_pHandler && m_pLink->handler(m_sIp))
        attachHandler();
    return m_pHandler && hasConfig();
}

QString DeviceSession::outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Pending:
        return QStringLiteral("pending");
    case Outcome::Done:
        return QStringLiteral("done");
    case Outcome::DoneAckLost:
        return QStringLiteral("done (acknowledgement lost)");
    case Outcome::Unchanged:
        return QStringLiteral("unchanged");
    case Outcome::Refused:
        return QStringLiteral("refused");
    case Outcome::NoAnswer:
        return QStringLiteral("no answer");
    case Outcome::Failed:
        return QStringLiteral("failed");
    }
    // Reached only with a value outside the enumeration, as each enumerator returns above.
    return QString();
}

void DeviceSession::fetch()
{
    // Stays Pending after a successful read: onNewConfig() then emits finished() without setting
    // an outcome.
    m_outcome = Outcome::Pending;
    m_sMessage.clear();
    // A device the link already has a handler for needs no identification.
    if (m_pLink->handler(m_sIp)) {
        attachHandler();
        requestConfig();
        return;
    }
    // Host names are not resolved: QHostAddress turns one into a null address, which fails here
    // just as an IPv6 address does.
    if (QHostAddress(m_sIp).protocol() != QAbstractSocket::IPv4Protocol) {
        finish(Outcome::Failed, QStringLiteral("no IPv4 address"));
        return;
    }
    setStage(Stage::Identifying);
    // Connected only while identifying; onDeviceFound() or the last time-out in onTimeout() takes
    // the connection away again.
    connect(m_pLink, &DeviceLink::deviceFound, this, &DeviceSession::onDeviceFound);
    m_iIdentifyStep = 0;
    m_iRetry = 0;
    identifyNext();
}

// Runs twice per round. Step 0 sends the first request and starts the short gap; onTimeout() calls
// back at step 1, and the unicast request goes out with the full wait. With iRetries = 2 there are
// up to three rounds, so six requests.
void DeviceSession::identifyNext()
{
    if (m_stage != Stage::Identifying)
        return;
    GlobalData::log(QStringLiteral(">>INFO: searching manually %1:%2...").arg(m_sIp, QString::number(Protocol::kPort)));
    if (m_iIdentifyStep == 0) {
        m_pLink->send(Protocol::identificationRequest(), m_sIp);
        m_iIdentifyStep = 1;
        // On the session's own timer, stopped by the reply (a timer left running for each device
        // slows every timer start and stop of the process on a large site), and to the millisecond.
        m_pTimer->setTimerType(Qt::PreciseTimer);
        m_pTimer->start(SearchChain::kSecondRequestDelayMs);
        return;
    }
    // Tells onTimeout() that the next expiry ends the round and is no longer the gap between the
    // two requests.
    m_iIdentifyStep = 2;
    m_pLink->send(Protocol::identificationRequestUnicast(), m_sIp);
    m_pTimer->start(m_timing.iIdentifyMs);
}

// The link reports any device it finds, so the address is compared. A reply to the first request
// stops the timer, and the second request is then not sent.
void DeviceSession::onDeviceFound(const QString& sIp)
{
    if (m_stage != Stage::Identifying || sIp != m_sIp)
        return;
    disconnect(m_pLink, &DeviceLink::deviceFound, this, &DeviceSession::onDeviceFound);
    m_pTimer->stop();
    attachHandler();
    requestConfig();
}

// The link must have a handler for m_sIp by now: callers have either tested for it or just been
// told that the device was found. Unique connections matter because a second fetch() attaches the
// same handler again, and each configuration would then be handled twice.
void DeviceSession::attachHandler()
{
    m_pHandler = m_pLink->handler(m_sIp);
    connect(m_pHandler, &ProtoHandlerBase::newConfig, this, &DeviceSession::onNewConfig, Qt::UniqueConnection);
    connect(m_pHandler, &ProtoHandlerBase::writeConfigState, this, &DeviceSession::onWriteState, Qt::UniqueConnection);
}

void DeviceSession::requestConfig()
{
    // The count starts anew only when coming from another stage, so identification retries do not
    // use up those for reading. On a repeat from onTimeout() the stage is already Reading and the
    // count must survive, or the retries would never end.
    if (m_stage != Stage::Reading)
        m_iRetry = 0;
    GlobalData::log(
        QStringLiteral(">>SEND: Requesting config from device %1:%2...").arg(m_sIp, QString::number(Protocol::kPort)));
    startTimeOut(m_timing.iReadTimeoutMs);
    setStage(Stage::Reading);
    m_pHandler->requestConfig(m_pLink->socket(), m_sIp);
}

void DeviceSession::onNewConfig(const QString& sIp, bool bChecksumOk)
{
    // While a write waits for its acknowledgement a configuration is not its answer.
    if (m_stage == Stage::Transferring)
        return;
    if (!bChecksumOk)
        GlobalData::log(QStringLiteral(">>ERR: checksum error while receiving datagram!"));
    // A wait that this configuration ends stops before anyone is told, so no time-out can
    // follow while they show it.
    if (m_stage == Stage::Reading)
        m_pTimer->stop();
    else if (m_stage == Stage::Reconnecting && bChecksumOk)
        m_pReconnectTimer->stop();
    // Listeners run before the stage changes, so stage() still tells them what the configuration
    // was awaited for.
    emit configReceived(sIp, bChecksumOk);
    if (m_stage == Stage::Reading) {
        if (!bChecksumOk) {
            finish(Outcome::Failed, badChecksumText());
            return;
        }
        // Only a configuration with a correct checksum becomes the record of the values read.
        m_pHandler->m_mapValuesRead = m_pHandler->m_mapValues;
        setStage(Stage::Idle);
        emit finished();
        return;
    }
    // The timer was left running for this stage: a configuration with a bad checksum is dropped,
    // and the time-out asks again or gives up.
    if (m_stage == Stage::ReadingBack) {
        if (bChecksumOk)
            onReadBack();
        return;
    }
    if (m_stage == Stage::Reconnecting) {
        if (!bChecksumOk)
            return; // the next request may bring a sound one
        // Must come before confirm(), as adoptWrittenDescription() takes the description from
        // m_mapValuesRead.
        m_pHandler->m_mapValuesRead = m_pHandler->m_mapValues;
        confirm();
    }
}

// Lays the new values over the handler's, checks whether that makes a difference, writes the
// backup if wanted and hands over to submit(). Each early exit after the overlay calls
// restoreConfig(), so the handler does not keep values the device never got.
void DeviceSession::write(const QMap<QString, QString>& mapValues, const QString& sBackupFolder)
{
    ProtoHandlerBase* pHandler = ensureHandler() ? m_pHandler.data() : nullptr;
    if (!pHandler) {
        finish(Outcome::Failed, QStringLiteral("no configuration read"));
        return;
    }
    for (auto it = mapValues.cbegin(); it != mapValues.cend(); ++it) {
        // A key the handler does not have is passed over and adds no entry.
        if (pHandler->m_mapValues.contains(it.key()))
            pHandler->m_mapValues[it.key()] = it.value();
    }
    // With false as last argument nothing is sent yet; submit() makes the same call with true. A
    // false result here is reported as Unchanged.
    if (!pHandler->submitConfig(m_pLink->socket(), m_sIp, false)) {
        pHandler->restoreConfig();
        finish(Outcome::Unchanged);
        return;
    }
    if (!sBackupFolder.isEmpty()) {
        // The backup keeps the configuration as read, before anything is written.
        const BackupFile::Written written = BackupFile::write(*pHandler, sBackupFolder, true, QString());
        // A wanted backup that fails stops the write altogether. m_sBackupPath is set only after
        // success, so backupPath() does not name a failed file.
        if (!written.ok()) {
            GlobalData::log(QStringLiteral(">>ERR: automatic backup could not be written!"));
            pHandler->restoreConfig();
            finish(Outcome::Failed, QStringLiteral("automatic backup %1 could not be written (%2); nothing sent")
                                        .arg(written.sPath, written.result.sDetail));
            return;
        }
        m_sBackupPath = written.sPath;
    }
    submit();
}

void DeviceSession::submit()
{
    // Tested here again because submit() is also called directly, without the check in write().
    if (!ensureHandler()) {
        finish(Outcome::Failed, QStringLiteral("no configuration read"));
        return;
    }
    m_pHandler->submitConfig(m_pLink->socket(), m_sIp, true);
    startTransfer(QStringLiteral("updating device"));
}

void DeviceSession::restore(const QByteArray& baBackup)
{
    ProtoHandlerBase* pHandler = ensureHandler() ? m_pHandler.data() : nullptr;
    if (!pHandler) {
        finish(Outcome::Failed, QStringLiteral("no configuration read"));
        return;
    }
    // Until the device acknowledges, it still holds its own configuration: a refusal or a
    // time-out returns the handler to it.
    const QByteArray baBefore = pHandler->m_baConfig;
    const QMap<QString, QString> mapBefore = pHandler->m_mapValuesRead;
    // The backup enters the handler as if the device had sent it, with the device's own address as
    // sender.
    pHandler->processDatagram(baBackup, QHostAddress(m_sIp), Protocol::kPort);
    // Put back after processDatagram(), not before, since these describe the state ahead of the
    // restore: confirmation() reads the old firmware from m_baConfigPrev.
    pHandler->m_baConfigPrev = baBefore;
    pHandler->m_mapValuesRead = mapBefore;
    if (!pHandler->sendConfig(m_pLink->socket(), m_sIp)) {
        GlobalData::log(QStringLiteral(">>ERR: backup could not be sent to %1!").arg(m_sIp));
        pHandler->restoreConfig();
        finish(Outcome::Failed, QStringLiteral("the backup could not be sent"));
        return;
    }
    startTransfer(QStringLiteral("restoring backup"));
}

// Notes what was sent while the handler still holds it; the next configuration received replaces
// m_baConfig. confirm() later needs the checksum, onReadBack() the bytes, and both need to know
// whether the address changed.
void DeviceSession::startTransfer(const QString& sWhat)
{
    ProtoHandlerBase* pHandler = m_pHandler;
    DeviceLink::logSent(sWhat, pHandler->m_baConfig, m_sIp);
    m_bIpChanged = pHandler->m_mapValues.value(QLatin1String(Protocol::Key::LocalIp)) != m_sIp;
    m_iChecksum = pHandler->calcChecksum();
    m_baSent = pHandler->m_baConfig;
    startTimeOut(m_timing.iAckTimeoutMs);
    setStage(Stage::Transferring);
}

void DeviceSession::onWriteState(bool bOk)
{
    // An answer nobody waits for (a late one after the time-out) changes nothing.
    if (m_stage != Stage::Transferring)
        return;
    m_pTimer->stop();
    ProtoHandlerBase* pHandler = m_pHandler;
    if (!bOk) {
        GlobalData::log(QStringLiteral(">>ERR: device refused the configuration!"));
        pHandler->restoreConfig();
        finish(Outcome::Refused,
               QCoreApplication::translate(
                   "Lorimet", "Das Gerät hat die Konfiguration abgelehnt!\nDie Übertragung wird abgebrochen!"));
        return;
    }
    // Each write gets the full number of reconnect attempts.
    m_iReconnectAttempts = 0;
    if (m_bIpChanged) {
        if (m_sIp == QLatin1String(Protocol::kDefaultAddress)) {
            // The device still answers at the default address until its DIP switch is turned back.
            GlobalData::log(QStringLiteral(">>INFO: IP is default IP!"));
            m_sMessage = defaultIpNote();
        } else {
            const QString sNew = pHandler->m_mapValues.value(QLatin1String(Protocol::Key::LocalIp));
            GlobalData::log(QStringLiteral(">>INFO: IP was changed from \"") + m_sIp + QStringLiteral("\" to \"") +
                            sNew + QStringLiteral("\"."));
            // The link is told first, while m_sIp still holds the old address; from the next line
            // on, requests and log entries use the new one.
            m_pLink->moveDevice(m_sIp, sNew);
            m_sIp = sNew;
        }
    }
    // The first request goes out one period later, not at once. With 500 ms and 15 attempts,
    // requests leave from 0.5 s to 7.5 s, and the tick at 8 s gives up.
    m_pReconnectTimer->start(m_timing.iReconnectMs);
    setStage(Stage::Reconnecting);
}

void DeviceSession::onReconnectTick()
{
    if (m_stage != Stage::Reconnecting)
        return;
    // Tested before counting, so the last request also has a whole period for its answer.
    if (m_iReconnectAttempts >= m_timing.iMaxReconnect) {
        m_pReconnectTimer->stop();
        // After an address change the handler keeps the values written, as the device acknowledged
        // them; otherwise it returns to the earlier configuration.
        if (m_bIpChanged) {
            finish(Outcome::NoAnswer,
                   QCoreApplication::translate(
                       "Lorimet", "Die Verbindung zum Gerät konnte nicht wiederhergestellt werden:\n\n"
                                  "Die IP-Adresse wurde geändert.\n\nBitte führen Sie eine neue Gerätesuche aus."));
        } else {
            m_pHandler->restoreConfig();
            finish(Outcome::NoAnswer,
                   QCoreApplication::translate("Lorimet", "Fehler beim Wiederherstellen der Verbindung zum Gerät!\n"
                                                          "Bitte überprüfen Sie ob das Gerät betriebsbereit ist."));
        }
        return;
    }
    ++m_iReconnectAttempts;
    GlobalData::log(QStringLiteral(">>INFO: sending configuration request %1 to %2...")
                        .arg(QString::number(m_iReconnectAttempts), m_sIp));
    m_pHandler->requestConfig(m_pLink->socket(), m_sIp);
}

// An equal checksum decides first, whatever the firmware bytes say. Sent 5000 and received 5000 is
// Confirmed; received 5100 is FirmwareChanged if the firmware texts differ, and otherwise the
// default ChecksumDiffers stands.
DeviceSession::Confirmation DeviceSession::confirmation(const ProtoHandlerBase& handler, int iChecksumSent)
{
    Confirmation confirmation;
    confirmation.sFirmwareBefore =
        QString::fromLatin1(handler.m_baConfigPrev.mid(Protocol::Offset::Firmware, Protocol::kFirmwareLength));
    confirmation.sFirmwareAfter =
        QString::fromLatin1(handler.m_baConfig.mid(Protocol::Offset::Firmware, Protocol::kFirmwareLength));
    confirmation.iReceived = handler.calcChecksum();
    if (confirmation.iReceived == iChecksumSent)
        confirmation.verdict = Confirmation::Confirmed;
    else if (confirmation.sFirmwareBefore != confirmation.sFirmwareAfter)
        confirmation.verdict = Confirmation::FirmwareChanged;
    return confirmation;
}

QString DeviceSession::doneNote(const QString& sNote) const
{
    QString sText = sNote;
    const QString sHint = confirmationHint(*m_pHandler);
    if (!sHint.isEmpty())
        sText += QLatin1Char(' ') + sHint;
    // With no note, the joining space would lead the hint; with neither text the result is empty.
    return sText.trimmed();
}

void DeviceSession::adoptWrittenDescription()
{
    // The device now carries the description written: whoever names the device names that one.
    ProtoHandlerBase* pHandler = m_pHandler;
    const QString sDescription = pHandler->m_mapValuesRead.value(QLatin1String(Protocol::Key::Description));
    pHandler->m_sDescription = sDescription;
    // Only an existing entry is updated; none is added for a device whose information lacks a
    // description.
    if (pHandler->m_mapInfo.contains(QLatin1String(Protocol::InfoKey::Description)))
        pHandler->m_mapInfo.insert(QLatin1String(Protocol::InfoKey::Description), sDescription);
}

void DeviceSession::confirm()
{
    ProtoHandlerBase* pHandler = m_pHandler;
    // Kept in the member before finish() is called, so a slot on finished() can already ask
    // readBack() for the details.
    m_readBack = DeviceSession::confirmation(*pHandler, m_iChecksum);
    const Confirmation& confirmation = m_readBack;
    switch (confirmation.verdict) {
    case Confirmation::Confirmed:
        adoptWrittenDescription();
        finish(Outcome::Done, doneNote(m_sMessage));
        return;
    // Neither this verdict nor the next restores the handler: it keeps the configuration the
    // device has just sent.
    case Confirmation::FirmwareChanged:
        GlobalData::log(QStringLiteral(">>INFO: firmware version was changed"));
        finish(Outcome::Failed,
               QCoreApplication::translate("Lorimet", "Die Firmwareversion wurde geändert:\n\nVorher:  ") +
                   confirmation.sFirmwareBefore + QCoreApplication::translate("Lorimet", "\nJetzt: ") +
                   confirmation.sFirmwareAfter);
        return;
    case Confirmation::ChecksumDiffers:
        GlobalData::log(QStringLiteral(">>ERR: checksum error while receiving datagram:"));
        GlobalData::log(QStringLiteral("this->m_iChecksum = %1, protoHandler->calcChecksum() = %2")
                            .arg(QString::number(m_iChecksum), QString::number(confirmation.iReceived)));
        finish(Outcome::Failed,
               QCoreApplication::translate(
                   "Lorimet", "Fehler beim übertragen der Konfiguration:\n\nDie Prüfsumme ist fehlerhaft!"));
        return;
    }
}

void DeviceSession::onTimeout()
{
    switch (m_stage) {
    case Stage::Identifying:
        // Not a failure but the planned gap between the two requests of a round.
        if (m_iIdentifyStep == 1) {
            identifyNext();
            return;
        }
        if (m_iRetry < m_options.iRetries) {
            ++m_iRetry;
            m_iIdentifyStep = 0;
            identifyNext();
            return;
        }
        disconnect(m_pLink, &DeviceLink::deviceFound, this, &DeviceSession::onDeviceFound);
        finish(Outcome::NoAnswer, QStringLiteral("no identification reply"));
        return;
    case Stage::Reading:
        // iRetries counts repeats after the first request: with 2 and 3000 ms, the device has
        // about 9 s in all.
        if (m_iRetry < m_options.iRetries) {
            ++m_iRetry;
            GlobalData::log(QStringLiteral(">>INFO: no configuration from %1, asking again (%2 of %3)...")
                                .arg(m_sIp, QString::number(m_iRetry), QString::number(m_options.iRetries)));
            requestConfig();
            return;
        }
        GlobalData::log(QStringLiteral(">>ERR: device config request timeout occoured!"));
        finish(Outcome::NoAnswer,
               QCoreApplication::translate("Lorimet",
                                           "Fehler beim Abfragen der Konfiguration:\n\n"
                                           "Das Gerät antwortet nicht in der vorgegebenen Zeit!\n\n"
                                           "Bitte prüfen Sie die Verbindung und den Betriebszustand des Gerätes!"));
        return;
    case Stage::Transferring:
        GlobalData::log(QStringLiteral(">>ERR: device ACK timeout occoured!"));
        if (m_options.bReadBackLostAck) {
            startReadBack();
            return;
        }
        m_pHandler->restoreConfig();
        finish(Outcome::NoAnswer, noAcknowledgementText());
        return;
    case Stage::ReadingBack:
        if (m_iRetry < m_options.iRetries) {
            ++m_iRetry;
            startTimeOut(m_timing.iReadTimeoutMs);
            m_pHandler->requestConfig(m_pLink->socket(), m_sIp);
            return;
        }
        // Unlike a mismatch in onReadBack(), no answer leaves the device's content unknown, so the
        // handler goes back to the configuration before the write.
        m_pHandler->restoreConfig();
        endReadBack(Outcome::NoAnswer, noAcknowledgementText());
        return;
    // Reconnecting runs on its own timer, and nothing is awaited in Idle.
    case Stage::Idle:
    case Stage::Reconnecting:
        return;
    }
}

void DeviceSession::startReadBack()
{
    // The write itself is never sent again: only what the device now holds is asked for. A device
    // that stored a new address answers there, one that did not still at the old one.
    setStage(Stage::ReadingBack);
    m_iRetry = 0;
    // Remembered before a possible move, so that endReadBack() can undo it.
    m_sIpBeforeReadBack = m_sIp;
    const QString sNew = m_pHandler->m_mapValues.value(QLatin1String(Protocol::Key::LocalIp));
    // As in onWriteState(), a device at the default address is not followed. An empty address
    // cannot be asked either, so the old one stays in use.
    if (m_bIpChanged && m_sIp != QLatin1String(Protocol::kDefaultAddress) && !sNew.isEmpty()) {
        m_pLink->moveDevice(m_sIp, sNew);
        m_sIp = sNew;
    }
    GlobalData::log(QStringLiteral(">>INFO: no acknowledgement from %1; reading the configuration back...").arg(m_sIp));
    startTimeOut(m_timing.iReadTimeoutMs);
    m_pHandler->requestConfig(m_pLink->socket(), m_sIp);
}

void DeviceSession::onReadBack()
{
    // Only the very datagram sent counts: the write may have been refused, lost or overtaken.
    if (m_pHandler->m_baConfig == m_baSent) {
        GlobalData::log(
            QStringLiteral(">>INFO: %1 holds the configuration sent; its acknowledgement was lost").arg(m_sIp));
        adoptWrittenDescription();
        const QString sDipNote =
            m_bIpChanged && m_sIp == QLatin1String(Protocol::kDefaultAddress) ? defaultIpNote() : QString();
        finish(Outcome::DoneAckLost, doneNote(sDipNote));
        return;
    }
    // A late answer to an earlier request may still bring the old configuration: ask again while
    // tries are left. Then the handler holds what the device really keeps.
    if (m_iRetry < m_options.iRetries) {
        ++m_iRetry;
        startTimeOut(m_timing.iReadTimeoutMs);
        m_pHandler->requestConfig(m_pLink->socket(), m_sIp);
        return;
    }
    GlobalData::log(QStringLiteral(">>ERR: %1 does not hold the configuration sent").arg(m_sIp));
    endReadBack(Outcome::NoAnswer, noAcknowledgementText());
}

// Takes back the move made by startReadBack() when the write could not be shown to have arrived. A
// successful read-back does not come here and keeps the new address.
void DeviceSession::endReadBack(Outcome outcome, const QString& sMessage)
{
    if (m_sIp != m_sIpBeforeReadBack) {
        m_pLink->moveDevice(m_sIp, m_sIpBeforeReadBack);
        m_sIp = m_sIpBeforeReadBack;
    }
    finish(outcome, sMessage);
}

void DeviceSession::finish(Outcome outcome, const QString& sMessage)
{
    // Signals Idle before the outcome and message are set, so a slot on stageChanged() still sees
    // the previous ones; they are to be read on finished().
    if (m_stage != Stage::Idle)
        setStage(Stage::Idle);
    m_pTimer->stop();
    m_pReconnectTimer->stop();
    m_outcome = outcome;
    // Replaces the earlier text: the note left by onWriteState() survives only because confirm()
    // passes it on through doneNote().
    m_sMessage = sMessage;
    // Comes last, and callers do nothing more after finish() but return, so a slot may start the
    // next operation from here.
    emit finished();
}

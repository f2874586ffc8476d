/*
 * Plays one simulated device on the network: it answers identification and configuration requests,
 * accepts or refuses configuration writes, and can send a timed script of events. load() fills the
 * identity, the configuration datagram, the behaviours and the script; bindTo() then opens the
 * socket, whose datagrams go through onReadyRead() to handle(). Replies and script events leave
 * through send(), which applies simulated loss and delay. The stored datagram is the shared state:
 * replies are built from it, and receiveWrite() replaces it. A write that changes the address ends
 * in moveRequested(), and the receiver of that signal has to do the rebinding.
 */
#include "simdevice.h"

#include "simdatagram.h"
#include "simrecorder.h"

#include <QJsonArray>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QUdpSocket>

namespace {
const QHostAddress limitedBroadcast(QHostAddress::Broadcast);

// The first entry is the default that load() picks, so the order matters. handle() and
// configReply() compare against these same literals.
const QStringList lstConfigModes = {QStringLiteral("ok"), QStringLiteral("wrongChecksum"), QStringLiteral("silent")};
const QStringList lstWriteModes = {QStringLiteral("ok"), QStringLiteral("refuse"), QStringLiteral("silent"),
                                   QStringLiteral("storeWithoutAck"), QStringLiteral("ackWithoutStore")};

// A joystick datagram: byte 1 carries |x| in bits 4..6 and |y| in bits 0..2; bit 3 of byte 1 marks
// a positive x, bit 5 of byte 0 a negative y. Byte 0 never looks like a button event.
QByteArray joystickBytes(int iBus, int iX, int iY)
{
    // Example: bus 3, x = 2, y = -5 gives 0x23 and 0x2D, that is 0x20 for |x|, 0x08 for the
    // positive sign and 5 for |y|. Masking the bus to five bits keeps bit 7 clear, the bit that
    // loadScript() sets for buttons.
    const int iByte0 = (iBus & 0x1F) | (iY < 0 ? 0x20 : 0x00);
    const int iByte1 = ((qAbs(iX) & 7) << 4) | (iX > 0 ? 0x08 : 0x00) | (qAbs(iY) & 7);
    QByteArray ba;
    ba.append(static_cast<char>(iByte0));
    ba.append(static_cast<char>(iByte1));
    return ba;
}
} // namespace

// The recorder is used without a null check when datagrams arrive, are lost or are stored, so it
// must be valid for as long as the device works.
SimDevice::SimDevice(SimRecorder* pRecorder, QObject* pParent) : QObject(pParent), m_pRecorder(pRecorder) {}

// The order counts: the datagram must be built before configuredIp() and loadScript() read bytes
// from it, and the default modes must be set before the behaviours override them. After a failure
// the fields read so far keep their new values.
bool SimDevice::load(const QJsonObject& device, QString* pError)
{
    m_sTypeId = device.value(QStringLiteral("type")).toString();
    // Going through QVariant accepts a JSON number as well as a string. A number loses trailing
    // zeros, so 1.10 becomes "1.1"; a version that needs them has to be a string.
    m_sHwVersion = device.value(QStringLiteral("hw")).toVariant().toString();
    m_sSwVersion = device.value(QStringLiteral("sw")).toVariant().toString();
    m_sHwAddress = device.value(QStringLiteral("hwAddress")).toString();
    m_sInterface = device.value(QStringLiteral("interface")).toString(QStringLiteral("lan0"));
    // Fifteen characters is the longest interface name Linux allows.
    static const QRegularExpression reInterface(QStringLiteral("^[A-Za-z0-9_.-]{1,15}$"));
    if (!reInterface.match(m_sInterface).hasMatch()) {
        *pError = QStringLiteral("interface: not an interface name: %1").arg(m_sInterface);
        return false;
    }
    // identificationReply() separates its fields with ';', so one inside a field would shift the
    // fields after it.
    if (m_sHwVersion.contains(QLatin1Char(';')) || m_sSwVersion.contains(QLatin1Char(';')) ||
        m_sHwAddress.contains(QLatin1Char(';'))) {
        *pError = QStringLiteral("hw, sw, hwAddress: no ';' inside a field");
        return false;
    }
    if (!SimDatagram::build(device, &m_baConfig, pError))
        return false;
    // Checked on the address read back from the built datagram, which is the one the device will
    // report.
    const QHostAddress address(configuredIp());
    if (address.isLoopback() || address.isMulticast() || address == limitedBroadcast ||
        address == QHostAddress(QHostAddress::AnyIPv4)) {
        *pError = QStringLiteral("ip: %1 cannot be a device address").arg(configuredIp());
        return false;
    }
    m_baRefusal = "(err)REFUSED";
    m_sConfigMode = lstConfigModes.first();
    m_sWriteMode = lstWriteModes.first();
    return applyBehaviour(device.value(QStringLiteral("behaviour")).toObject(), pError) &&
           loadScript(device.value(QStringLiteral("script")).toObject(), pError);
}

// Stops at the first rejected entry; entries applied before it stay in effect. An absent behaviour
// object arrives here empty and succeeds.
bool SimDevice::applyBehaviour(const QJsonObject& behaviour, QString* pError)
{
    for (auto it = behaviour.begin(); it != behaviour.end(); ++it) {
        // Turning true into "true" and 50 into "50" lets JSON values take the same text path as
        // other callers of setBehaviour().
        if (!setBehaviour(it.key(), it.value().toVariant().toString(), pError))
            return false;
    }
    return true;
}

// Most branches test key and value together, so a known key with a bad value falls through to the
// final else and is reported there. A rejected value changes nothing.
bool SimDevice::setBehaviour(const QString& sKey, const QString& sValue, QString* pError)
{
    // Any other text, such as "yes", counts as false and raises no error for the switches.
    const bool bValue = sValue == QLatin1String("true") || sValue == QLatin1String("1");
    bool bNumber = false;
    const int iValue = sValue.toInt(&bNumber);
    if (sKey == QLatin1String("config") && lstConfigModes.contains(sValue)) {
        m_sConfigMode = sValue;
    } else if (sKey == QLatin1String("write") && lstWriteModes.contains(sValue)) {
        m_sWriteMode = sValue;
    } else if (sKey == QLatin1String("ackDelayMs") && bNumber && iValue >= 0) {
        m_iAckDelayMs = iValue;
    } else if (sKey == QLatin1String("lossToDevices") || sKey == QLatin1String("lossFromDevices")) {
        bool bPercent = false;
        const double dPercent = sValue.toDouble(&bPercent);
        if (!bPercent || dPercent < 0 || dPercent > 100) {
            *pError = QStringLiteral("behaviour %1: a percentage 0 .. 100, not %2").arg(sKey, sValue);
            return false;
        }
        (sKey == QLatin1String("lossToDevices") ? m_dLossToPercent : m_dLossFromPercent) = dPercent;
    } else if (sKey == QLatin1String("configDelayMs") && bNumber && iValue >= 0) {
        m_iConfigDelayMs = iValue;
    } else if (sKey == QLatin1String("identifyDelayMs") && bNumber && iValue >= 0) {
        m_iIdentifyDelayMs = iValue;
    } else if (sKey == QLatin1String("identify")) {
        m_bIdentify = bValue;
    } else if (sKey == QLatin1String("refusal") && sValue.startsWith(QLatin1String("(err)"))) {
        // The required prefix also means the text cannot be empty, which matters because
        // receiveWrite() takes an empty refusal as acceptance.
        m_baRefusal = sValue.toLatin1();
    } else if (sKey == QLatin1String("firmwareAfterWrite")) {
        // The firmware bytes lie between offset 11 and the description.
        QByteArray ba;
        if (!SimDatagram::parseHex(sValue, &ba) || ba.size() > SimDatagram::OffDescription - SimDatagram::OffFirmware) {
            *pError = QStringLiteral("behaviour firmwareAfterWrite: at most 9 hex bytes");
            return false;
        }
        m_baFirmwareAfterWrite = ba;
    } else if (sKey == QLatin1String("answerHwAddress")) {
        m_bAnswerHwAddress = bValue;
    } else if (sKey == QLatin1String("ackPrefix")) {
        m_baAckPrefix = sValue.toLatin1();
    } else if (sKey == QLatin1String("configPrefix")) {
        m_baConfigPrefix = sValue.toLatin1();
    } else if (sKey == QLatin1String("subnetBroadcastsOnly")) {
        m_bSubnetBroadcastsOnly = bValue;
    } else if (sKey == QLatin1String("spacesAsA0")) {
        m_bSpacesA0 = bValue;
    } else if (sKey == QLatin1String("latin1Identification")) {
        m_bLatin1Identification = bValue;
    } else if (sKey == QLatin1String("defaultIpSwitch")) {
        m_bDefaultIpSwitch = bValue;
    } else {
        *pError = QStringLiteral("behaviour %1: unknown key or bad value %2").arg(sKey, sValue);
        return false;
    }
    return true;
}

// Needs m_baConfig, so it runs after the datagram is built. An empty script leaves the step list
// empty, and playScript() then sends nothing.
bool SimDevice::loadScript(const QJsonObject& script, QString* pError)
{
    if (script.isEmpty())
        return true;
    // setAddress() parses a literal address and does no name lookup, so a host name fails here.
    if (!m_scriptHost.setAddress(script.value(QStringLiteral("host")).toString()) ||
        m_scriptHost.protocol() != QAbstractSocket::IPv4Protocol) {
        *pError = QStringLiteral("script: host must be an IPv4 address");
        return false;
    }
    m_iScriptPort = script.value(QStringLiteral("port")).toInt();
    // Without startMs the value is -1 and nothing starts by itself; the script then waits for a
    // call to playScript().
    m_iScriptStartMs = script.value(QStringLiteral("startMs")).toInt(-1);
    m_iScriptRepeatMs = script.value(QStringLiteral("repeatMs")).toInt(-1);
    if (m_iScriptPort < 1 || m_iScriptPort > 65535) {
        *pError = QStringLiteral("script: port 1 .. 65535");
        return false;
    }
    // Zero would send the whole script again and again without a pause.
    if (script.contains(QStringLiteral("repeatMs")) && m_iScriptRepeatMs < 1) {
        *pError = QStringLiteral("script: repeatMs must be at least 1");
        return false;
    }
    // The device address on the control bus goes into byte 0 of every event.
    const int iBus = static_cast<quint8>(m_baConfig.at(70));
    const QJsonArray steps = script.value(QStringLiteral("steps")).toArray();
    for (const QJsonValue& value : steps) {
        const QJsonObject step = value.toObject();
        QByteArray ba;
        // If a step has several of these keys, button wins over joystick and joystick over bytes.
        // Button 5 on bus 3 becomes 0x83 0x05.
        if (step.contains(QStringLiteral("button"))) {
            ba.append(static_cast<char>(0x80 | (iBus & 0x1F)));
            ba.append(static_cast<char>(step.value(QStringLiteral("button")).toInt() & 0xFF));
        } else if (step.contains(QStringLiteral("joystick"))) {
            const QJsonArray xy = step.value(QStringLiteral("joystick")).toArray();
            // The magnitude has three bits in the datagram, hence the limit of 7.
            if (xy.size() != 2 || qAbs(xy.at(0).toInt()) > 7 || qAbs(xy.at(1).toInt()) > 7) {
                *pError = QStringLiteral("script: joystick takes [x, y], each -7 .. 7");
                return false;
            }
            ba = joystickBytes(iBus, xy.at(0).toInt(), xy.at(1).toInt());
        } else if (!SimDatagram::parseHex(step.value(QStringLiteral("bytes")).toString(), &ba) || ba.isEmpty()) {
            *pError = QStringLiteral("script: each step has button, joystick or bytes");
            return false;
        }
        // waitMs counts from the previous step, not from the start of the script; playScript()
        // adds the waits up.
        m_lstScript.append({step.value(QStringLiteral("waitMs")).toInt(0), ba});
    }
    // The timer runs from loading, not from binding. Events that fall due while there is no socket
    // are dropped in send().
    if (m_iScriptStartMs >= 0)
        QTimer::singleShot(m_iScriptStartMs, this, &SimDevice::playScript);
    return true;
}

// The address in the stored datagram, which can differ from m_sIp, the address the socket was
// bound to: between a write and the move, or for as long as the default-address switch holds the
// device in place.
QString SimDevice::configuredIp() const
{
    return SimDatagram::ipAt(m_baConfig, SimDatagram::OffIp);
}

int SimDevice::prefixLength() const
{
    return SimDatagram::prefixLength(m_baConfig);
}

bool SimDevice::acceptsBroadcastTo(const QHostAddress& destination) const
{
    // Like the firmware, a device takes every broadcast on its wire, also that of a foreign subnet
    // (so a device set to the wrong subnet still hears the search); a strict one only its own.
    if (destination == limitedBroadcast || !m_bSubnetBroadcastsOnly)
        return true;
    const quint32 iIp = QHostAddress(m_sIp).toIPv4Address();
    // The host bits are what the mask leaves over: prefix 24 gives 0xFF, so the accepted broadcast
    // ends in 255. Prefix 32 is handled apart because shifting a 32-bit value by 32 is undefined.
    // The mask comes from the stored datagram, so a written mask counts at once.
    const int iPrefix = prefixLength();
    const quint32 iHostBits = iPrefix >= 32 ? 0 : (0xFFFFFFFFu >> iPrefix);
    return destination.toIPv4Address() == (iIp | iHostBits);
}

// The old socket is closed first, so a failed bind leaves the device without a socket while m_sIp
// keeps its former value.
bool SimDevice::bindTo(const QString& sIp, QString* pError)
{
    unbind();
    auto* pSocket = new QUdpSocket(this);
    if (!pSocket->bind(QHostAddress(sIp), iPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        *pError = QStringLiteral("cannot bind %1:%2: %3").arg(sIp).arg(iPort).arg(pSocket->errorString());
        delete pSocket;
        return false;
    }
    m_pSocket = pSocket;
    m_sIp = sIp;
    connect(m_pSocket, &QUdpSocket::readyRead, this, &SimDevice::onReadyRead);
    return true;
}

void SimDevice::unbind()
{
    if (!m_pSocket)
        return;
    // A move is decided while the socket is still delivering the write that caused it.
    m_pSocket->disconnect(this);
    m_pSocket->close();
    m_pSocket->deleteLater();
    // The null pointer ends the loop in onReadyRead() and makes delayed sends drop their datagram.
    m_pSocket = nullptr;
}

// The pointer is tested again on each round because handle() can lead to a move that closes or
// replaces the socket. Recording comes before handle(), so datagrams that simulated loss then
// discards are recorded too.
void SimDevice::onReadyRead()
{
    while (m_pSocket && m_pSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_pSocket->receiveDatagram();
        m_pRecorder->record(datagram.senderAddress(), datagram.senderPort(), QHostAddress(m_sIp), iPort, m_sIp,
                            datagram.data());
        handle(datagram.data(), datagram.senderAddress(), datagram.senderPort(), false);
    }
}

int SimDevice::spread() const
{
    // bounded() excludes its upper limit, so the + 1 makes the full spread reachable: 200 gives 0
    // .. 200 ms.
    return m_iReplySpreadMs > 0 ? QRandomGenerator::global()->bounded(m_iReplySpreadMs + 1) : 0;
}

// The last seed word, 1 or 2, separates the two directions. Without this call the generators keep
// Qt's fixed default seed, and devices would draw identical sequences.
void SimDevice::seedLoss(quint32 iSeed, quint32 iIndex)
{
    const quint32 aiTo[] = {iSeed, iIndex, 1};
    const quint32 aiFrom[] = {iSeed, iIndex, 2};
    m_lossTo = QRandomGenerator(aiTo, 3);
    m_lossFrom = QRandomGenerator(aiFrom, 3);
}

bool SimDevice::lose(QRandomGenerator* pGenerator, double dPercent)
{
    // Drawn for every datagram, lost or not, so the sequence depends only on how many there were.
    const double dDraw = pGenerator->generateDouble() * 100.0;
    // The draw lies in 0 .. 100 with 100 excluded, so 0 percent loses nothing and 100 percent
    // loses everything.
    return dDraw < dPercent;
}

// Loss is decided at the call, not when the delay ends. A delayed datagram uses the socket bound
// at that later moment, so after a move it leaves from the new address. Without a delay the write
// happens before the return, and receiveWrite() relies on that.
void SimDevice::send(const QByteArray& ba, const QHostAddress& to, quint16 iToPort, int iDelayMs)
{
    if (m_dLossFromPercent > 0 && lose(&m_lossFrom, m_dLossFromPercent)) {
        m_pRecorder->event(QStringLiteral("lost-from"), m_sIp, ba);
        return;
    }
    if (iDelayMs <= 0) {
        if (m_pSocket)
            m_pSocket->writeDatagram(ba, to, iToPort);
        return;
    }
    QTimer::singleShot(iDelayMs, this, [this, ba, to, iToPort]() {
        if (m_pSocket)
            m_pSocket->writeDatagram(ba, to, iToPort);
    });
}

// Example: type Quay, hardware 2, software 1.4 and description Dock give "(ID:Quay;2;1.4;Dock)". A
// hardware address, if set, becomes a fifth field.
QByteArray SimDevice::identificationReply() const
{
    const QString sDescription = SimDatagram::description(m_baConfig);
    QString sReply = QStringLiteral("(ID:") + m_sTypeId + QLatin1Char(';') + m_sHwVersion + QLatin1Char(';') +
                     m_sSwVersion + QLatin1Char(';') + sDescription;
    if (!m_sHwAddress.isEmpty())
        sReply += QLatin1Char(';') + m_sHwAddress;
    sReply += QLatin1Char(')');
    QByteArray ba = m_bLatin1Identification ? sReply.toLatin1() : sReply.toUtf8();
    // Replaced after encoding, so each space becomes the single byte 0xA0 even in a UTF-8 reply,
    // where a no-break space would take two bytes.
    if (m_bSpacesA0)
        ba.replace(' ', '\xA0');
    return ba;
}

QByteArray SimDevice::configReply() const
{
    QByteArray ba = m_baConfig;
    // XOR with a non-zero value changes the byte whatever it held. Only the copy is altered, so
    // the stored datagram keeps its checksum.
    if (m_sConfigMode == QLatin1String("wrongChecksum"))
        ba[ba.size() - 2] = static_cast<char>(ba.at(ba.size() - 2) ^ 0x5A);
    return ba;
}

// Unknown text gets no answer. The order of the tests matters: identification and the request by
// hardware address come before the broadcast cut-off, since both may arrive as broadcasts.
void SimDevice::handle(const QByteArray& ba, const QHostAddress& sender, quint16 iSenderPort, bool bBroadcast)
{
    if (m_dLossToPercent > 0 && lose(&m_lossTo, m_dLossToPercent)) {
        m_pRecorder->event(QStringLiteral("lost-to"), m_sIp, ba);
        return;
    }
    // Requests are compared as text up to the first zero byte, so padded ones match too. A write
    // is passed on whole, because its binary fields may contain zeros.
    const int iZero = ba.indexOf('\0');
    const QByteArray baText = iZero < 0 ? ba : ba.left(iZero);

    if (baText == "(ID:?)" || baText == "(CU)(ID:?)" || baText == "(CB)(ID:?)") {
        if (!m_bIdentify)
            return;
        const QByteArray baMarker = baText.startsWith("(ID") ? QByteArray() : baText.left(4);
        // A "(CB)" request is answered by broadcast, so that a device set to a foreign subnet is heard.
        const QHostAddress to = baMarker == "(CB)" ? limitedBroadcast : sender;
        // A four-character marker is repeated in front of the reply. The random spread applies to
        // broadcasts, where many devices would otherwise answer at the same moment.
        send(baMarker + identificationReply(), to, iSenderPort, m_iIdentifyDelayMs + (bBroadcast ? spread() : 0));
        return;
    }
    // The length is "(CD:" with 4, the address with 12 and ")" with 1, which makes 17, plus 6 for
    // "(CF:?)".
    if (baText.startsWith("(CD:") && baText.size() == 17 + 6 && baText.endsWith(")(CF:?)")) {
        if (m_sTypeId != QLatin1String("Quay") || !m_bAnswerHwAddress || m_sHwAddress.isEmpty() ||
            m_sConfigMode == QLatin1String("silent") || QString::fromLatin1(baText.mid(4, 12)) != m_sHwAddress)
            return;
        send("(CB)" + configReply(), limitedBroadcast, iSenderPort, m_iConfigDelayMs);
        return;
    }
    // Past this point come plain configuration reads and writes, which concern one device; a
    // broadcast write would otherwise change all that hear it.
    if (bBroadcast)
        return;
    if (baText == "(CF:?)") {
        if (m_sConfigMode != QLatin1String("silent"))
            send(m_baConfigPrefix + configReply(), sender, iSenderPort, m_iConfigDelayMs);
        return;
    }
    if (ba.startsWith("(CF:") && ba.size() > 4 && ba.at(4) != '?')
        receiveWrite(ba, sender, iSenderPort);
}

// The first failed check decides the refusal text, and nothing is stored unless all pass.
void SimDevice::receiveWrite(const QByteArray& ba, const QHostAddress& sender, quint16 iSenderPort)
{
    if (m_sWriteMode == QLatin1String("silent"))
        return;
    QByteArray baRefusal;
    // The read-only flag is taken from the stored datagram, not the incoming one, so a write that
    // sets it is still accepted and the next one is refused. Equal length keeps the fixed offsets
    // valid after storing.
    if (m_sWriteMode == QLatin1String("refuse"))
        baRefusal = m_baRefusal;
    else if (m_baConfig.at(SimDatagram::OffReadOnly) != 0)
        baRefusal = "(err)READONLY";
    else if (SimDatagram::typeId(ba) != m_sTypeId)
        baRefusal = "(err)TYPE";
    else if (ba.size() != m_baConfig.size())
        baRefusal = "(err)LENGTH";
    else if (!SimDatagram::checksumOk(ba))
        baRefusal = "(err)CHECKSUM";
    if (!baRefusal.isEmpty()) {
        send(m_baAckPrefix + baRefusal, sender, iSenderPort, m_iAckDelayMs);
        return;
    }
    // Tested after the checks, so a faulty write is still refused in this mode.
    if (m_sWriteMode == QLatin1String("ackWithoutStore")) {
        send(m_baAckPrefix + "(ok)", sender, iSenderPort, m_iAckDelayMs);
        return;
    }
    // Must be read before the datagram is replaced, since it comes from those bytes.
    const QString sOldIp = configuredIp();
    m_baConfig = ba;
    if (!m_baFirmwareAfterWrite.isEmpty()) {
        // Replaces as many bytes as it inserts, so the length stays the same. The checksum covers
        // these bytes and has to be computed again.
        m_baConfig.replace(SimDatagram::OffFirmware, m_baFirmwareAfterWrite.size(), m_baFirmwareAfterWrite);
        SimDatagram::setChecksum(&m_baConfig);
    }
    m_pRecorder->event(QStringLiteral("stored"), m_sIp, m_baConfig);
    // With its default-address switch on, the device stays where it is whatever address it stores.
    const bool bMove = configuredIp() != sOldIp && !m_bDefaultIpSwitch;
    if (m_sWriteMode == QLatin1String("storeWithoutAck")) {
        if (bMove)
            emit moveRequested(sOldIp);
        return;
    }
    // Acknowledged from the old address; the move follows, also when the acknowledgement is late.
    if (m_iAckDelayMs <= 0) {
        // The acknowledgement must go out before the signal, because a receiver may close this
        // socket while handling it.
        send(m_baAckPrefix + "(ok)", sender, iSenderPort, 0);
        if (bMove)
            emit moveRequested(sOldIp);
        return;
    }
    // The delay is run here and not inside send(), so that acknowledgement and move stay together
    // and in order. The new configuration is already stored, so a read during the delay returns
    // the new values.
    QTimer::singleShot(m_iAckDelayMs, this, [this, sender, iSenderPort, bMove, sOldIp]() {
        send(m_baAckPrefix + "(ok)", sender, iSenderPort, 0);
        if (bMove)
            emit moveRequested(sOldIp);
    });
}

// Schedules the whole script at once: waits of 100, 50 and 200 ms send at 100, 150 and 350 ms.
// With repeatMs 1000 the next pass starts at 1350 ms, counted from the last step.
void SimDevice::playScript()
{
    int iAt = 0;
    for (const auto& step : qAsConst(m_lstScript)) {
        iAt += step.first;
        send(step.second, m_scriptHost, static_cast<quint16>(m_iScriptPort), iAt);
    }
    if (m_iScriptRepeatMs < 1)
        return;
    // One timer, so another "play" restarts the loop instead of adding a second one.
    if (!m_pRepeatTimer) {
        m_pRepeatTimer = new QTimer(this);
        m_pRepeatTimer->setSingleShot(true);
        connect(m_pRepeatTimer, &QTimer::timeout, this, &SimDevice::playScript);
    }
    m_pRepeatTimer->start(iAt + m_iScriptRepeatMs);
}

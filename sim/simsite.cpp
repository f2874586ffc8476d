/*
 * Builds simulated devices from a JSON site file, has their addresses added and serves them from
 * the Qt event loop. load turns the entries into devices, start adds addresses and binds sockets,
 * and from then on broadcasts, address changes and commands arrive as slots. load comes first,
 * since setLoss and start reach only the devices it made, and a seed in the file replaces one set
 * earlier. m_setOwnAddresses holds the addresses in use and tells the devices' own replies from
 * requests, so start and onMoveRequested keep it in step.
 */
#include "simsite.h"

#include "simdevice.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QTextStream>
#include <QUdpSocket>

#include <unistd.h>

namespace {
// Lays a device's own entries over the defaults. A key is replaced whole, except "behaviour",
// which is merged one level deep: defaults {a:1, b:2} and a device's {b:3} give {a:1, b:3}.
QJsonObject merged(const QJsonObject& defaults, const QJsonObject& device)
{
    QJsonObject result = defaults;
    for (auto it = device.begin(); it != device.end(); ++it) {
        if (it.key() == QLatin1String("behaviour")) {
            QJsonObject behaviour = defaults.value(it.key()).toObject();
            const QJsonObject own = it.value().toObject();
            for (auto itOwn = own.begin(); itOwn != own.end(); ++itOwn)
                behaviour.insert(itOwn.key(), itOwn.value());
            result.insert(it.key(), behaviour);
        } else {
            result.insert(it.key(), it.value());
        }
    }
    return result;
}

// The flush matters when standard output is a pipe: the line would otherwise wait in the buffer
// and a program reading along would hang.
void say(const QString& sLine)
{
    QTextStream out(stdout);
    out << sLine << '\n';
    out.flush();
}
} // namespace

SimSite::SimSite(QObject* pParent) : QObject(pParent) {}

SimSite::~SimSite()
{
    // The devices are child objects, which ~QObject deletes only after the members of this class
    // are gone. Unbinding them here happens while m_recorder and m_addresses still exist, and
    // before the addresses are taken away.
    for (SimDevice* pDevice : qAsConst(m_lstDevices))
        pDevice->unbind();
    m_addresses.removeAll();
}

bool SimSite::openRecord(const QString& sPath, QString* pError)
{
    return m_recorder.open(sPath, pError);
}

// Works in three steps: site-wide values, listed devices, generated devices. On failure the reason
// is in pError, and devices added before the bad entry stay in the list.
bool SimSite::load(const QString& sPath, QString* pError)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *pError = QStringLiteral("cannot read the site file %1: %2").arg(sPath, file.errorString());
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *pError = QStringLiteral("%1: not a JSON object (%2 at %3)")
                      .arg(sPath, parseError.errorString())
                      .arg(parseError.offset);
        return false;
    }
    const QJsonObject site = document.object();
    // Read before the first device is made, because addDevice passes it on.
    m_iReplySpreadMs = site.value(QStringLiteral("replySpreadMs")).toInt(0);
    QJsonObject defaults = site.value(QStringLiteral("defaults")).toObject();
    // The site's loss is every device's default; a device may set its own in "behaviour".
    const QJsonObject loss = site.value(QStringLiteral("loss")).toObject();
    QJsonObject defaultBehaviour = defaults.value(QStringLiteral("behaviour")).toObject();
    for (const QString& sKey : {QStringLiteral("toDevices"), QStringLiteral("fromDevices")}) {
        // Turns "toDevices" into "lossToDevices" and "fromDevices" into "lossFromDevices".
        const QString sBehaviour = QStringLiteral("loss") + sKey.at(0).toUpper() + sKey.mid(1);
        // A value already in the defaults' "behaviour" wins over the site's loss, and merged later
        // lets the device's own value win over both.
        if (loss.contains(sKey) && !defaultBehaviour.contains(sBehaviour))
            defaultBehaviour.insert(sBehaviour, loss.value(sKey));
    }
    // toObject returned a copy, so the changed object has to be put back.
    if (!defaultBehaviour.isEmpty())
        defaults.insert(QStringLiteral("behaviour"), defaultBehaviour);
    if (loss.contains(QStringLiteral("seed"))) {
        // QJsonValue::toInt would give its default for anything above 2147483647, while seeds go
        // up to 4294967295.
        const qint64 iSeed = loss.value(QStringLiteral("seed")).toVariant().toLongLong();
        if (iSeed < 0 || iSeed > 0xFFFFFFFFLL) {
            *pError = QStringLiteral("%1: loss seed 0 .. 4294967295").arg(sPath);
            return false;
        }
        m_iSeed = static_cast<quint32>(iSeed);
    }

    const QJsonArray devices = site.value(QStringLiteral("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        // The reason from addDevice is wrapped with the file and the position counted from 1, so
        // the first entry is reported as device 1.
        if (!addDevice(merged(defaults, devices.at(i).toObject()), pError)) {
            *pError = QStringLiteral("%1: device %2: %3").arg(sPath).arg(i + 1).arg(*pError);
            return false;
        }
    }
    // Many alike devices from one entry: addresses count up from "ip", skipping .0 and .255;
    // "%n" in the description and the hardware address becomes the running number.
    const QJsonArray generators = site.value(QStringLiteral("generate")).toArray();
    for (const QJsonValue& value : generators) {
        const QJsonObject generator = merged(defaults, value.toObject());
        // A missing "ip" and text that is no IPv4 address both give 0 here, so the one test for 0
        // covers both.
        quint32 iIp = QHostAddress(generator.value(QStringLiteral("ip")).toString()).toIPv4Address();
        const int iCount = generator.value(QStringLiteral("count")).toInt();
        if (iIp == 0 || iCount < 1 || iCount > 60000) {
            *pError = QStringLiteral("%1: generate needs ip and a count of 1 .. 60000").arg(sPath);
            return false;
        }
        for (int i = 1; i <= iCount; ++i, ++iIp) {
            while ((iIp & 0xFF) == 0 || (iIp & 0xFF) == 0xFF)
                ++iIp;
            QJsonObject device = generator;
            device.remove(QStringLiteral("count"));
            // Every generated device gets a MAC address of its own.
            device.remove(QStringLiteral("mac"));
            device.insert(QStringLiteral("ip"), QHostAddress(iIp).toString());
            for (const QString& sKey : {QStringLiteral("description"), QStringLiteral("hwAddress")}) {
                // A key the entry lacks stays absent instead of being added with empty text.
                if (device.contains(sKey))
                    device.insert(sKey, device.value(sKey).toString().replace(QLatin1String("%n"), QString::number(i)));
            }
            if (!addDevice(device, pError)) {
                *pError = QStringLiteral("%1: generated device %2: %3").arg(sPath).arg(i).arg(*pError);
                return false;
            }
        }
    }
    return true;
}

// Makes one device from a merged entry. It joins m_lstDevices only after it has loaded and its
// address has proved free; both failure paths delete it, or it would live on as a child of the
// site.
bool SimSite::addDevice(const QJsonObject& entry, QString* pError)
{
    QJsonObject device = entry;
    if (!device.contains(QStringLiteral("mac"))) {
        // Locally administered and unique within the site.
        ++m_iGeneratedMac;
        // The counter fills the last three bytes: 300 is 0x00012C and gives 02:1A:2B:00:01:2C.
        device.insert(QStringLiteral("mac"), QStringLiteral("02:1A:2B:%1:%2:%3")
                                                 .arg((m_iGeneratedMac >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                                                 .arg((m_iGeneratedMac >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                                 .arg(m_iGeneratedMac & 0xFF, 2, 16, QLatin1Char('0'))
                                                 .toUpper());
    }
    auto* pDevice = new SimDevice(&m_recorder, this);
    if (!pDevice->load(device, pError)) {
        delete pDevice;
        return false;
    }
    // The new device is not in the list yet, so a match is another device.
    if (deviceAt(pDevice->configuredIp())) {
        *pError = QStringLiteral("address %1 is used twice").arg(pDevice->configuredIp());
        delete pDevice;
        return false;
    }
    pDevice->setReplySpread(m_iReplySpreadMs);
    // Queued, so the slot runs from the event loop and not inside the device's call that emitted
    // the signal. onMoveRequested unbinds the device, which must not happen halfway through that
    // call.
    connect(pDevice, &SimDevice::moveRequested, this, &SimSite::onMoveRequested, Qt::QueuedConnection);
    m_lstDevices.append(pDevice);
    return true;
}

// Goes by the configured address, as addDevice needs it before anything is bound; runCommand goes
// by ip() instead.
SimDevice* SimSite::deviceAt(const QString& sIp) const
{
    for (SimDevice* pDevice : m_lstDevices) {
        if (pDevice->configuredIp() == sIp)
            return pDevice;
    }
    return nullptr;
}

// Stops at the first device that refuses the value; those before it keep the new setting. With no
// devices loaded it returns true and changes nothing.
bool SimSite::setLoss(const QString& sKey, const QString& sPercent, QString* pError)
{
    for (SimDevice* pDevice : qAsConst(m_lstDevices)) {
        if (!pDevice->setBehaviour(sKey, sPercent, pError))
            return false;
    }
    return true;
}

// The order is fixed: seeds, addresses, device sockets, broadcast socket. The addresses have to be
// there before a socket is bound to one of them. After a failure, what was set up so far stays
// until the destructor runs.
bool SimSite::start(QString* pError)
{
    // The index goes in beside the common seed, so devices differ from each other while the same
    // site file and seed give the same inputs in the next run.
    for (int i = 0; i < m_lstDevices.size(); ++i)
        m_lstDevices.at(i)->seedLoss(m_iSeed, static_cast<quint32>(i));
    QStringList lstEntries;
    for (SimDevice* pDevice : qAsConst(m_lstDevices))
        lstEntries << QStringLiteral("%1/%2 %3")
                          .arg(pDevice->configuredIp())
                          .arg(pDevice->prefixLength())
                          .arg(pDevice->interfaceName());
    if (!m_addresses.addAll(lstEntries, pError))
        return false;
    for (SimDevice* pDevice : qAsConst(m_lstDevices)) {
        if (!pDevice->bindTo(pDevice->configuredIp(), pError))
            return false;
        // Filled before the broadcast socket exists, so its first datagram already meets the full
        // set.
        m_setOwnAddresses.insert(QHostAddress(pDevice->ip()).toIPv4Address());
    }
    m_pBroadcastSocket = new QUdpSocket(this);
    // The wildcard address overlaps sockets bound to single addresses on the same port, so the
    // bind asks for sharing.
    if (!m_pBroadcastSocket->bind(QHostAddress::AnyIPv4, SimDevice::iPort,
                                  QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        *pError =
            QStringLiteral("cannot bind 0.0.0.0:%1: %2").arg(SimDevice::iPort).arg(m_pBroadcastSocket->errorString());
        return false;
    }
    connect(m_pBroadcastSocket, &QUdpSocket::readyRead, this, &SimSite::onBroadcastReadyRead);
    return true;
}

// Several datagrams may wait behind one readyRead, so the loop runs until none is left. A datagram
// is recorded before the devices handle it, which puts its line ahead of the event lines it
// causes.
void SimSite::onBroadcastReadyRead()
{
    while (m_pBroadcastSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_pBroadcastSocket->receiveDatagram();
        // Broadcast replies of our own devices come back to this socket; they are nobody's request.
        if (m_setOwnAddresses.contains(datagram.senderAddress().toIPv4Address()))
            continue;
        const QHostAddress destination = datagram.destinationAddress();
        const int iInterface = static_cast<int>(datagram.interfaceIndex());
        // The name is asked from the system once for an interface index and then taken from the
        // map.
        auto it = m_mapInterfaceNames.find(iInterface);
        if (it == m_mapInterfaceNames.end())
            it = m_mapInterfaceNames.insert(iInterface, QNetworkInterface::interfaceNameFromIndex(iInterface));
        QList<SimDevice*> lstReached;
        // Unicast only lands here for an address whose device is just moving away.
        const bool bBroadcast = !m_setOwnAddresses.contains(destination.toIPv4Address());
        if (bBroadcast) {
            for (SimDevice* pDevice : qAsConst(m_lstDevices)) {
                if (pDevice->interfaceName() == it.value() && pDevice->acceptsBroadcastTo(destination))
                    lstReached << pDevice;
            }
        }
        m_recorder.record(datagram.senderAddress(), datagram.senderPort(), destination,
                          static_cast<quint16>(datagram.destinationPort()),
                          lstReached.isEmpty() ? QStringLiteral("-") : QStringLiteral("*"), datagram.data());
        for (SimDevice* pDevice : qAsConst(lstReached))
            pDevice->handle(datagram.data(), datagram.senderAddress(), datagram.senderPort(), true);
    }
}

// Takes a device from sOldIp to the address it is now configured with, and reports "moved" or
// "unreachable" on standard output, old address first. The old address is given up before the new
// one is tried and does not come back after a failure.
void SimSite::onMoveRequested(const QString& sOldIp)
{
    auto* pDevice = qobject_cast<SimDevice*>(sender());
    if (!pDevice)
        return;
    const QString sNewIp = pDevice->configuredIp();
    const QHostAddress address(sNewIp);
    pDevice->unbind();
    m_addresses.remove(sOldIp);
    m_setOwnAddresses.remove(QHostAddress(sOldIp).toIPv4Address());
    if (address.isLoopback() || address.isMulticast() || address == QHostAddress(QHostAddress::Broadcast) ||
        address == QHostAddress(QHostAddress::AnyIPv4)) {
        say(QStringLiteral("unreachable %1 %2").arg(sOldIp, sNewIp));
        return;
    }
    QString sError;
    if (!m_addresses.add(sNewIp, pDevice->prefixLength(), pDevice->interfaceName(), &sError) ||
        !pDevice->bindTo(sNewIp, &sError)) {
        // add may have worked and only bindTo failed, so the new address is taken off again.
        m_addresses.remove(sNewIp);
        qWarning("lorimet-sim: %s", qPrintable(sError));
        say(QStringLiteral("unreachable %1 %2").arg(sOldIp, sNewIp));
        return;
    }
    m_setOwnAddresses.insert(address.toIPv4Address());
    say(QStringLiteral("moved %1 %2").arg(sOldIp, sNewIp));
}

void SimSite::listenToCommands()
{
    // With standard input on the event loop, waiting for a command does not hold up the sockets.
    m_pCommandNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_pCommandNotifier, &QSocketNotifier::activated, this, &SimSite::onCommandReadable);
}

void SimSite::onCommandReadable()
{
    char ac[4096];
    // Read directly and not through a buffered stream, whose leftover bytes would not wake the
    // notifier. If more than 4096 bytes wait, the notifier fires again for the rest.
    const ssize_t iRead = ::read(STDIN_FILENO, ac, sizeof ac);
    if (iRead <= 0) {
        // Standard input closed: whoever started us is gone or done with commands.
        m_pCommandNotifier->setEnabled(false);
        return;
    }
    m_baCommandBuffer.append(ac, static_cast<int>(iRead));
    int iEnd;
    // A read may end inside a command or hold several. After "play 10.0" nothing runs; when
    // ".0.5\nquit\n" follows, two commands run.
    while ((iEnd = m_baCommandBuffer.indexOf('\n')) >= 0) {
        const QString sLine = QString::fromUtf8(m_baCommandBuffer.left(iEnd)).trimmed();
        m_baCommandBuffer.remove(0, iEnd + 1);
        if (!sLine.isEmpty())
            runCommand(sLine);
    }
}

// Answers a command with one line that starts with "done" or "error" and ends with the command
// itself, so the sender can match the two.
void SimSite::runCommand(const QString& sLine)
{
    const QStringList lst = sLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString sCommand = lst.value(0);
    if (sCommand == QLatin1String("quit")) {
        say(QStringLiteral("done ") + sLine);
        QCoreApplication::quit();
        return;
    }
    SimDevice* pDevice = nullptr;
    for (SimDevice* p : qAsConst(m_lstDevices)) {
        // value(1) is empty text when the command has no second word, so no size check is needed.
        if (p->ip() == lst.value(1))
            pDevice = p;
    }
    QString sError = QStringLiteral("unknown command");
    bool bOk = false;
    // This test has to come first: past it, a command of two or more words has a device, so the
    // branches below use pDevice unchecked. "play" without an address fails their size tests and
    // stays an unknown command.
    if (!pDevice && lst.size() >= 2) {
        sError = QStringLiteral("no device at ") + lst.value(1);
    } else if (sCommand == QLatin1String("play") && lst.size() == 2) {
        pDevice->playScript();
        bOk = true;
    } else if (sCommand == QLatin1String("set") && lst.size() >= 3) {
        // The words from the fourth on are joined again, so a value may contain blanks; "set IP
        // KEY" passes an empty value.
        bOk = pDevice->setBehaviour(lst.at(2), lst.mid(3).join(QLatin1Char(' ')), &sError);
    }
    say((bOk ? QStringLiteral("done ") : QStringLiteral("error ") + sError + QStringLiteral(": ")) + sLine);
}

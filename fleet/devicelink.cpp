#include "devicelink.h"

#include "datagrams.h"
#include "devicetyperegistry.h"
#include "exceptionlog.h"
#include "filelogger.h"
#include "globaldata.h"
#include "hexdump.h"
#include "localnetwork.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "protohandlerfabr.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QUdpSocket>

namespace {
// A large site answers a broadcast all at once; the platform's default buffer would drop replies.
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
// A site that answers as fast as it is read would keep one readyRead going for the whole fleet,
// with every timer (the sessions' time-outs) held up behind it: a slice ends after this long, and
// what is still pending comes with the next readyRead.
constexpr qint64 kReceiveSliceNs = 1000 * 1000;
// Larger than the payload of any UDP datagram.
constexpr int kLargestDatagram = 64 * 1024;
} // namespace

DeviceLink::DeviceLink(QObject* pParent) : QObject(pParent)
{
    m_pFactory = new ProtoHandlerFabr(this);
    DeviceTypeRegistry::fillDeviceTypes(m_mapDeviceTypes);
}

DeviceLink::~DeviceLink() = default;

bool DeviceLink::bind(QString* psError, const char* pConsequence)
{
    delete m_pSocket;
    m_pSocket = new QUdpSocket(this);
    if (!m_pSocket->bind(QHostAddress::AnyIPv4, Protocol::kPort, QAbstractSocket::DontShareAddress)) {
        if (psError)
            *psError = m_pSocket->errorString();
        QString sLine = QStringLiteral(">>ERR: error binding socket to port %1.").arg(Protocol::kPort);
        if (pConsequence)
            sLine += QLatin1Char(' ') + QLatin1String(pConsequence);
        GlobalData::log(sLine);
        return false;
    }
    m_pSocket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    connect(m_pSocket, &QUdpSocket::readyRead, this, &DeviceLink::readPending);
    return true;
}

bool DeviceLink::hasPendingDatagrams() const
{
    return m_pSocket && m_pSocket->hasPendingDatagrams();
}

void DeviceLink::send(const QByteArray& data, const QString& sIp)
{
    const QHostAddress destination(sIp);
    if (m_pSocket && !destination.isNull())
        m_pSocket->writeDatagram(data, destination, Protocol::kPort);
    emit datagramSent(data, sIp);
}

void DeviceLink::broadcast(const QByteArray& data, bool bLimited)
{
    if (bLimited) {
        send(data, QLatin1String(Protocol::kBroadcastAddress));
        return;
    }
    if (!m_bInterfacesListed)
        refreshInterfaces();
    for (const QString& sBroadcast : qAsConst(m_lstBroadcasts))
        send(data, sBroadcast);
}

void DeviceLink::refreshInterfaces()
{
    const LocalNetwork::Interfaces interfaces = LocalNetwork::interfaces();
    m_setOwnAddresses = QSet<QString>(interfaces.lstOwn.cbegin(), interfaces.lstOwn.cend());
    m_lstBroadcasts = interfaces.lstBroadcasts;
    m_bInterfacesListed = true;
}

void DeviceLink::moveDevice(const QString& sOld, const QString& sNew)
{
    ProtoHandlerBase* pHandler = m_hashHandlers.take(sOld);
    if (!pHandler)
        return;
    // Whatever answered at the new address before is no longer heard there; its handler stays
    // alive (a child of the link) for whoever still holds it.
    if (m_hashHandlers.remove(sNew))
        m_lstAddresses.removeAll(sNew);
    m_hashHandlers.insert(sNew, pHandler);
    pHandler->m_sIp = sNew;
    // The identification's details name the address too; whoever shows them shows the new one.
    const QString sInfoKey = QLatin1String(Protocol::InfoKey::LocalIp);
    if (pHandler->m_mapInfo.contains(sInfoKey))
        pHandler->m_mapInfo.insert(sInfoKey, sNew);
    const int iIndex = m_lstAddresses.indexOf(sOld);
    if (iIndex >= 0)
        m_lstAddresses[iIndex] = sNew;
}

void DeviceLink::forgetDevices()
{
    qDeleteAll(m_hashHandlers);
    m_hashHandlers.clear();
    m_lstAddresses.clear();
}

// Read into a buffer that holds any datagram: asking the size first would cost every datagram
// a call into the system of its own.
QByteArray DeviceLink::readDatagram(QHostAddress* pSender, quint16* piSenderPort)
{
    if (m_baReadBuffer.isEmpty())
        m_baReadBuffer.resize(kLargestDatagram);
    const qint64 iRead = m_pSocket->readDatagram(m_baReadBuffer.data(), m_baReadBuffer.size(), pSender, piSenderPort);
    return QByteArray(m_baReadBuffer.constData(), static_cast<int>(qMax<qint64>(iRead, 0)));
}

void DeviceLink::logSent(const QString& sWhat, const QByteArray& baSent, const QString& sIp)
{
    GlobalData::log(QStringLiteral(">>SEND: %1 via datagram (%2 bytes) to ip %3...")
                        .arg(sWhat, QString::number(baSent.size()), sIp));
    GlobalData::log(QString(42, QLatin1Char('-')));
    for (const QString& sRow : HexDump::rows(baSent))
        GlobalData::log(sRow);
    GlobalData::log(QString(42, QLatin1Char('-')));
}

void DeviceLink::readPending()
{
    QElapsedTimer slice;
    slice.start();
    const bool bLog = GlobalData::instance()->logger()->isOpen();
    m_iNewInSlice = 0;
    if (!m_bInterfacesListed)
        refreshInterfaces();
    // A slice that read the socket dry knows it without asking again.
    bool bDry = false;
    try {
        // At least one datagram per readyRead, however late this slice started: a readyRead that
        // reads nothing is the last one the socket sends.
        for (;;) {
            if (!m_pSocket->hasPendingDatagrams()) {
                bDry = true;
                break;
            }
            QHostAddress sender;
            quint16 iSenderPort = 0;
            const QByteArray data = readDatagram(&sender, &iSenderPort);
            const QString sIp = sender.toString();
            if (bLog) {
                // The text comes from the network: no further arg() may see it.
                GlobalData::log(QStringLiteral(">>RECV: UDP datagram received %1 (%2 bytes) from %3:%4.")
                                    .arg(Protocol::datagramText(data), QString::number(data.size()), sIp,
                                         QString::number(iSenderPort)));
                GlobalData::log(QString(42, QLatin1Char('-')));
                for (const QString& sRow : HexDump::rows(data))
                    GlobalData::log(sRow);
            }
            Reception reception = Reception::Dispatched;
            if (m_setOwnAddresses.contains(sIp) || Protocol::isBareRefusal(data))
                reception = Reception::Ignored;
            else if (data.isEmpty())
                reception = Reception::Empty;
            emit datagramReceived(data, sIp, reception);
            if (reception == Reception::Dispatched) {
                if (ProtoHandlerBase* pHandler = m_hashHandlers.value(sIp))
                    pHandler->processDatagram(data, sender, iSenderPort);
                else
                    identify(data, sIp);
            }
            if (slice.nsecsElapsed() >= kReceiveSliceNs ||
                (m_iNewDevicesPerSlice > 0 && m_iNewInSlice >= m_iNewDevicesPerSlice))
                break;
        }
    } catch (...) {
        ExceptionLog::writeError(QStringLiteral("DeviceLink->readPending()"), QStringLiteral("EXCEPTION"));
    }
    emit sliceEnded(!bDry && m_pSocket->hasPendingDatagrams());
}

void DeviceLink::identify(const QByteArray& data, const QString& sIp)
{
    Protocol::IdentificationReply reply;
    if (!Protocol::parseIdentificationReply(data, &reply))
        return;
    if (GlobalData::instance()->logger()->isOpen())
        GlobalData::log(QStringLiteral(">>INFO: found device IP=") + sIp + QStringLiteral(", ID=") + reply.sTypeId +
                        QStringLiteral(", HW=") + reply.sHwVer + QStringLiteral(", SW=") + reply.sSwVer +
                        QStringLiteral(", DESC=\"") + reply.sDescr + QStringLiteral("\" MAC=") + reply.sHwAddr);
    const QString sTypeText = m_mapDeviceTypes.value(reply.sTypeId);
    if (sTypeText.isEmpty())
        return;
    ProtoHandlerBase* pHandler = m_pFactory->createHandler(sIp, reply.sTypeId, reply.sHwVer, reply.sSwVer, reply.sDescr,
                                                           sTypeText, reply.sHwAddr);
    if (!pHandler)
        return;
    pHandler->setParent(this);
    m_hashHandlers.insert(sIp, pHandler);
    m_lstAddresses.append(sIp);
    ++m_iNewInSlice;
    emit deviceFound(sIp);
}

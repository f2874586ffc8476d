#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class ProtoHandlerBase;
class ProtoHandlerFabr;
class QHostAddress;
class QUdpSocket;

// The program's one UDP socket on port 9000 and the devices heard on it: identification
// replies become handlers (a type of the registry, one handler per address), every other
// datagram goes to the handler of its sender. What is read and sent is told to whoever shows it.
class DeviceLink : public QObject
{
    Q_OBJECT

public:
    // What became of a datagram read.
    enum class Reception
    {
        Ignored,   // the host's own datagram or a bare refusal
        Empty,     // nothing to dispatch
        Dispatched // to the handler of its sender, or to the identification
    };

    explicit DeviceLink(QObject* pParent = nullptr);
    ~DeviceLink() override;

    // Binds port 9000 without sharing it: a second copy fails here. The log line of a failure
    // ends with pConsequence when one is given.
    bool bind(QString* psError, const char* pConsequence = nullptr);
    QUdpSocket* socket() const { return m_pSocket; }
    bool hasPendingDatagrams() const;
    // A reading slice also ends once this many new devices were accepted in it (0: no limit).
    void setNewDevicesPerSlice(int iDevices) { m_iNewDevicesPerSlice = iDevices; }

    void send(const QByteArray& data, const QString& sIp);
    // To every local IPv4 network's broadcast address, or only to 255.255.255.255.
    void broadcast(const QByteArray& data, bool bLimited);
    // Lists the host's interfaces anew (a search does so at its start): the networks broadcast
    // to and the addresses whose datagrams are our own. Until then the first need lists them.
    void refreshInterfaces();

    ProtoHandlerBase* handler(const QString& sIp) const { return m_hashHandlers.value(sIp); }
    // Accepted devices in the order they were first heard.
    QStringList addresses() const { return m_lstAddresses; }
    // The device now answers at sNew; its handler goes along.
    void moveDevice(const QString& sOld, const QString& sNew);
    // Every handler goes; the devices are accepted anew when they answer again.
    void forgetDevices();

    // The log's record of a configuration sent: what it was for, then its bytes.
    static void logSent(const QString& sWhat, const QByteArray& baSent, const QString& sIp);

signals:
    void deviceFound(const QString& sIp);
    // Every datagram read, before it is dispatched.
    void datagramReceived(const QByteArray& data, const QString& sIp, DeviceLink::Reception reception);
    void datagramSent(const QByteArray& data, const QString& sIp);
    // A reading slice is over; bMorePending: the next readyRead brings the rest.
    void sliceEnded(bool bMorePending);

private:
    void readPending();
    // The next pending datagram, whole, with its sender.
    QByteArray readDatagram(QHostAddress* pSender, quint16* piSenderPort);
    void identify(const QByteArray& data, const QString& sIp);

    QUdpSocket* m_pSocket = nullptr;
    QByteArray m_baReadBuffer;
    ProtoHandlerFabr* m_pFactory = nullptr;
    QMap<QString, QString> m_mapDeviceTypes;
    QHash<QString, ProtoHandlerBase*> m_hashHandlers;
    QStringList m_lstAddresses;
    QSet<QString> m_setOwnAddresses;
    QStringList m_lstBroadcasts;
    bool m_bInterfacesListed = false;
    int m_iNewDevicesPerSlice = 0;
    int m_iNewInSlice = 0;
};

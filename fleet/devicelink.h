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
// replies become handlers under the window's acceptance rule (a type of the registry, one
// handler per address), every other datagram goes to the handler of its sender.
class DeviceLink : public QObject
{
    Q_OBJECT

public:
    explicit DeviceLink(QObject* pParent = nullptr);
    ~DeviceLink() override;

    // Binds port 9000 without sharing it, as the window does: a second copy fails here.
    bool bind(QString* psError);
    QUdpSocket* socket() const { return m_pSocket; }

    void send(const QByteArray& data, const QString& sIp);
    // To every local IPv4 network's broadcast address, or only to 255.255.255.255.
    void broadcast(const QByteArray& data, bool bLimited);

    ProtoHandlerBase* handler(const QString& sIp) const { return m_hashHandlers.value(sIp); }
    // Accepted devices in the order they were first heard.
    QStringList addresses() const { return m_lstAddresses; }
    // The device now answers at sNew; its handler goes along.
    void moveDevice(const QString& sOld, const QString& sNew);

    // The next pending datagram of pSocket, whole, with its sender.
    static QByteArray readDatagram(QUdpSocket* pSocket, QHostAddress* pSender, quint16* piSenderPort);
    // The log's record of a configuration sent: what it was for, then its bytes.
    static void logSent(const QString& sWhat, const QByteArray& baSent, const QString& sIp);

signals:
    void deviceFound(const QString& sIp);

private:
    void readPending();
    void identify(const QByteArray& data, const QString& sIp);

    QUdpSocket* m_pSocket = nullptr;
    ProtoHandlerFabr* m_pFactory = nullptr;
    QMap<QString, QString> m_mapDeviceTypes;
    QHash<QString, ProtoHandlerBase*> m_hashHandlers;
    QStringList m_lstAddresses;
    QSet<QString> m_setOwnAddresses;
};

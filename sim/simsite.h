#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "simaddresses.h"
#include "simrecorder.h"

class QSocketNotifier;
class QUdpSocket;
class SimDevice;

// All devices of one site file in one process: their addresses on the device side, one socket
// per device address and one wildcard socket that takes the broadcasts for all of them.
class SimSite : public QObject
{
    Q_OBJECT

public:
    explicit SimSite(QObject* pParent = nullptr);
    ~SimSite() override;

    bool load(const QString& sPath, QString* pError);
    bool openRecord(const QString& sPath, QString* pError);
    // Loss of the command line: every device loses this share of the datagrams of that direction.
    bool setLoss(const QString& sKey, const QString& sPercent, QString* pError);
    void setSeed(quint32 iSeed) { m_iSeed = iSeed; }
    quint32 seed() const { return m_iSeed; }
    bool start(QString* pError);
    int deviceCount() const { return m_lstDevices.size(); }

    // Lines on standard input: "play IP", "set IP KEY VALUE", "quit".
    void listenToCommands();

private slots:
    void onBroadcastReadyRead();
    void onCommandReadable();
    void onMoveRequested(const QString& sOldIp);

private:
    bool addDevice(const QJsonObject& device, QString* pError);
    SimDevice* deviceAt(const QString& sIp) const;
    void runCommand(const QString& sLine);

    SimRecorder m_recorder;
    SimAddresses m_addresses;
    QList<SimDevice*> m_lstDevices;
    QHash<int, QString> m_mapInterfaceNames;
    QSet<quint32> m_setOwnAddresses;
    QUdpSocket* m_pBroadcastSocket = nullptr;
    QSocketNotifier* m_pCommandNotifier = nullptr;
    QByteArray m_baCommandBuffer;
    int m_iReplySpreadMs = 0;
    int m_iGeneratedMac = 0;
    quint32 m_iSeed = 1;
};

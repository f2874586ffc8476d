#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRandomGenerator>
#include <QString>

class QTimer;
class QUdpSocket;
class SimRecorder;

// One simulated device: its identity, its configuration datagram, its behaviours, and the socket
// bound to its own address on port 9000.
class SimDevice : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 iPort = 9000;

    SimDevice(SimRecorder* pRecorder, QObject* pParent);
    bool load(const QJsonObject& device, QString* pError);

    QString ip() const { return m_sIp; }
    QString configuredIp() const;
    int prefixLength() const;
    QString interfaceName() const { return m_sInterface; }
    QString typeId() const { return m_sTypeId; }
    bool acceptsBroadcastTo(const QHostAddress& destination) const;

    bool bindTo(const QString& sIp, QString* pError);
    void unbind();

    // A datagram that reached this device, by its own socket or as a broadcast.
    void handle(const QByteArray& ba, const QHostAddress& sender, quint16 iSenderPort, bool bBroadcast);
    bool setBehaviour(const QString& sKey, const QString& sValue, QString* pError);
    void playScript();
    void setReplySpread(int iMs) { m_iReplySpreadMs = iMs; }
    // Seeded per device and direction, so a run with the same seed loses the same datagrams of
    // each device whatever the others do.
    void seedLoss(quint32 iSeed, quint32 iIndex);

signals:
    // A write changed the address bytes; the site moves the device (old address as argument).
    void moveRequested(const QString& sOldIp);

private slots:
    void onReadyRead();

private:
    QByteArray identificationReply() const;
    QByteArray configReply() const;
    void receiveWrite(const QByteArray& ba, const QHostAddress& sender, quint16 iSenderPort);
    void send(const QByteArray& ba, const QHostAddress& to, quint16 iToPort, int iDelayMs);
    bool lose(QRandomGenerator* pGenerator, double dPercent);
    bool applyBehaviour(const QJsonObject& behaviour, QString* pError);
    bool loadScript(const QJsonObject& script, QString* pError);
    int spread() const;

    SimRecorder* m_pRecorder;
    QUdpSocket* m_pSocket = nullptr;
    QString m_sIp;
    QString m_sTypeId;
    QString m_sHwVersion;
    QString m_sSwVersion;
    QString m_sHwAddress;
    QString m_sInterface;
    QByteArray m_baConfig;

    bool m_bIdentify = true;
    int m_iIdentifyDelayMs = 0;
    QString m_sConfigMode;
    int m_iConfigDelayMs = 0;
    QString m_sWriteMode;
    int m_iAckDelayMs = 0;
    double m_dLossToPercent = 0;
    double m_dLossFromPercent = 0;
    QRandomGenerator m_lossTo;
    QRandomGenerator m_lossFrom;
    QByteArray m_baRefusal;
    QByteArray m_baFirmwareAfterWrite;
    bool m_bAnswerHwAddress = true;
    QByteArray m_baAckPrefix;
    QByteArray m_baConfigPrefix;
    bool m_bSubnetBroadcastsOnly = false;
    bool m_bSpacesA0 = false;
    bool m_bLatin1Identification = false;
    bool m_bDefaultIpSwitch = false;
    int m_iReplySpreadMs = 0;

    QHostAddress m_scriptHost;
    int m_iScriptPort = 0;
    int m_iScriptStartMs = -1;
    int m_iScriptRepeatMs = -1;
    QTimer* m_pRepeatTimer = nullptr;
    QList<QPair<int, QByteArray>> m_lstScript;
};

#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QHostAddress;
class QUdpSocket;

// One handler per device: its identification, its configuration datagram as the
// device sent it, and that datagram's fields as named text parameters.
//
// A field is present only when it lies wholly inside the checksummed body of the
// datagram (in front of the two checksum bytes and the final byte). A field that
// does not is absent: its key leaves the value, type and offset maps, and nothing
// is ever written there.
class ProtoHandlerBase : public QObject
{
    Q_OBJECT

public:
    explicit ProtoHandlerBase(QObject* pParent = nullptr);
    ~ProtoHandlerBase() override;

    // The standard request "(CF:?)" to the device; the gateway has its own.
    virtual void requestConfig(QUdpSocket* pSocket, const QString& sIp);
    virtual void processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort) = 0;
    virtual bool submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend) = 0;
    virtual QStringList getOptions(int iType) const = 0;
    virtual void updateImage() = 0;

    virtual void setDeviceInfo(const QString& sIp, const QString& sTypeId, const QString& sHwVer, const QString& sSwVer,
                               const QString& sDescr, const QString& sTypeText, const QString& sHwAddr);

    int calcChecksum() const;
    bool checkChecksum() const;
    void setChecksum();
    int getType(const QString& sKey) const;
    void restoreConfig();
    // Sends m_baConfig unchanged to sIp, port 9000; false when nothing was sent.
    bool sendConfig(QUdpSocket* pSocket, const QString& sIp);

    void readIp(const QString& sKey, const QByteArray& data, int iOffset);
    void readIpOptional(const QString& sKey, const QByteArray& data, int iOffset);
    void readNumber(const QString& sKey, const QByteArray& data, int iOffset);
    void readMac(const QString& sKey, const QByteArray& data, int iOffset);
    void readText(const QString& sKey, const QByteArray& data, int iOffset);
    void readUart(const QString& sKey, const QByteArray& data, int iOffset);
    void readReadOnly(const QString& sKey, const QByteArray& data, int iOffset);

    void updateIp(const QString& sKey);
    void updateMac(const QString& sKey);
    void updatePort(const QString& sKey);
    void updateText(const QString& sKey);
    void updateUart(const QString& sKey);

    // Whether [iOffset, iOffset + iWidth) lies inside the checksummed body of data.
    static bool fieldInside(const QByteArray& data, int iOffset, int iWidth);

    QMap<QString, QString> m_mapInfo;
    QMap<QString, QString> m_mapValues;
    QMap<QString, QString> m_mapValuesRead;
    QMap<QString, int> m_mapTypes;
    QMap<QString, int> m_mapOffsets;
    QByteArray m_baConfig;
    QByteArray m_baConfigPrev;
    QString m_sImage;
    QString m_sTypeText;
    QString m_sDescription;
    QString m_sIp;
    QString m_sTypeId;
    bool m_bReadOnly = false;
    bool m_bViaBroadcast = false;
    QString m_sHwVersion;
    QString m_sSwVersion;

signals:
    void newConfig(QString sIp, bool bChecksumOk);
    void writeConfigState(bool ok);

protected:
    // Helpers the families build their steps from.
    bool hasConfig() const { return !m_baConfig.isEmpty(); }
    void sendDatagram(QUdpSocket* pSocket, const QString& sIp, const QByteArray& data);
    void sendConfigRequest(QUdpSocket* pSocket, const QString& sIp);

    void setField(const QString& sKey, int iType, int iOffset, const QString& sValue);
    void setFieldType(const QString& sKey, int iType, int iOffset);
    void dropField(const QString& sKey);
    // Offset of a present field that fits into m_baConfig, or -1.
    int writableOffset(const QString& sKey, int iWidth) const;
    static quint8 byteAt(const QByteArray& data, int iOffset) { return quint8(data.at(iOffset)); }
    static qint64 decimalValue(const QString& sValue);

    // Standard processing, split so the families can put their own step in between.
    // True for a configuration datagram of this device's type ID with a good checksum, which the
    // family then stores and reads. Neither bytes nor fields of any other may stand in for the
    // device's own: the configuration of another type (a second device at the same address) is
    // ignored, one with a wrong checksum is announced as such (newConfig with false) and dropped.
    bool acceptConfig(const QByteArray& data, const QHostAddress& sender);
    void readCommonBlock(const QByteArray& data);
    void finishConfig(const QHostAddress& sender);
    void handleAck(const QByteArray& data);

    // Standard submit: common fields before and after the family's step.
    void updateCommonFront();
    void updateCommonBack();
    bool finishSubmit(QUdpSocket* pSocket, const QString& sIp, bool bSend);

    // Device address, alarm, joystick and redundancy server of both keyboards.
    void readKeyboardFields(const QByteArray& data, int iAlarmType, int iJoystickType);
    void updateKeyboardFields();

    static QString senderText(const QHostAddress& sender);
};

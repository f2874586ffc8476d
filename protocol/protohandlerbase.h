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
    ~ProtoHandlerBase() override;

    // The standard request "(CF:?)" to the device; the gateway has its own.
    virtual void requestConfig(QUdpSocket* pSocket, const QString& sIp);
    // Accept, read the common block and the family's fields, announce; then the acknowledgements.
    virtual void processDatagram(const QByteArray& data, const QHostAddress& sender, quint16 iPort);
    // Writes the common block and the family's fields, sets the checksum, then sends or undoes the trial.
    virtual bool submitConfig(QUdpSocket* pSocket, const QString& sIp, bool bSend);
    // The choices of an option-list type code; empty for every other code.
    virtual QStringList getOptions(int iType) const;
    virtual void updateImage();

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
    // sPicture is what updateImage shows.
    ProtoHandlerBase(const QString& sPicture, QObject* pParent);

    // The family's steps inside processDatagram and submitConfig; none by default.
    // The datagram as the common block reads it, with bViaBroadcast telling whether it came
    // by broadcast (only the gateway's datagrams carry addressing markers).
    virtual QByteArray unwrapDatagram(const QByteArray& data, bool& bViaBroadcast) const;
    // After the common block of an accepted configuration.
    virtual void readFamilyFields(const QByteArray& data);
    // After the common block's front fields, before the MAC address.
    virtual void updateFamilyFields();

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

    // One byte holding the index of its text in lstTexts; any other byte reads as an empty value.
    void readOption(const QString& sKey, const QByteArray& data, int iOffset, int iType, const QStringList& lstTexts);
    // Writes the index of the value in lstTexts; a value outside the list writes iUnknown,
    // or leaves the byte as it is when iUnknown is kKeepByte.
    static constexpr int kKeepByte = -1;
    void updateOption(const QString& sKey, const QStringList& lstTexts, int iUnknown);
    // The character format as three Latin-1 characters ("8N1"), as the gateway from hardware 7
    // and the PoE keyboard keep it.
    void readUartText(const QString& sKey, const QByteArray& data, int iOffset);
    void updateUartText(const QString& sKey);
    static const QStringList& uartOptions();

    static QString senderText(const QHostAddress& sender);

private:
    // Standard processing, split so the skeleton reads as the steps it runs.
    // True for a configuration datagram of this device's type ID with a good checksum, which is
    // then stored and read. Neither bytes nor fields of any other may stand in for the
    // device's own: the configuration of another type (a second device at the same address) is
    // ignored, one with a wrong checksum is announced as such (newConfig with false) and dropped.
    bool acceptConfig(const QByteArray& data, const QHostAddress& sender);
    void readCommonBlock(const QByteArray& data);
    void finishConfig(const QHostAddress& sender);
    void handleAck(const QByteArray& data);

    void updateCommonFront();
    void updateCommonBack();
    bool finishSubmit(QUdpSocket* pSocket, const QString& sIp, bool bSend);

    QString m_sPicture;
};

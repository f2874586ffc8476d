#pragma once

#include "protohandlerbase.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class DeviceLink;
class QTimer;

// One device's road, free of widgets: identified if nobody has heard it yet, its configuration
// read, and then, if asked, new values or a backup's datagram written, the acknowledgement
// awaited, an address change followed and the result confirmed by the checksum of the
// configuration read back. Its stages are signalled for a front end to show.
class DeviceSession : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Pending,
        Done,
        DoneAckLost, // no acknowledgement, but the configuration read back is exactly the one sent
        Unchanged,
        Refused,
        NoAnswer,
        Failed
    };

    enum class Stage
    {
        Idle,
        Identifying,
        Reading,
        Transferring,
        Reconnecting,
        ReadingBack // a write without acknowledgement, judged by what the device now holds
    };

    struct Timing
    {
        int iIdentifyMs = 1000; // wait for an identification reply after the second request
        int iReadTimeoutMs = 3000;
        int iAckTimeoutMs = 5000;
        int iReconnectMs = 500; // period of the configuration requests after a write
        int iMaxReconnect = 15;
    };

    // What the command line adds for a lossy network; the window keeps one request each.
    struct Options
    {
        int iRetries = 0;              // identification and configuration requests asked again, at most
        bool bReadBackLostAck = false; // a write without acknowledgement is judged by reading it back
    };

    DeviceSession(DeviceLink* pLink, const QString& sIp, const Timing& timing, QObject* pParent = nullptr);
    ~DeviceSession() override;
    void setOptions(const Options& options) { m_options = options; }

    // Identification (when needed) and the configuration read; finished() follows, with
    // Pending as outcome when the configuration is there.
    void fetch();
    // The handler's values replaced by mapValues (parameter keys, values as the handler keeps
    // them), written and confirmed. A backup is written first when sBackupFolder is not empty.
    void write(const QMap<QString, QString>& mapValues, const QString& sBackupFolder);
    // The handler's values as they stand, already checked (and agreed to) by the caller,
    // written and confirmed.
    void submit();
    // A backup's datagram, already checked against the device, written and confirmed.
    void restore(const QByteArray& baBackup);

    QString ip() const { return m_sIp; }
    QString requestedIp() const { return m_sRequestedIp; }
    ProtoHandlerBase* handler() const { return m_pHandler; }
    Outcome outcome() const { return m_outcome; }
    QString message() const { return m_sMessage; }
    QString backupPath() const { return m_sBackupPath; }
    bool hasConfig() const;
    Stage stage() const { return m_stage; }
    // After the acknowledgement of a write: the write changed the address, and the device still
    // answers at the default address (its DIP switch), so it was not followed.
    bool addressChanged() const { return m_bIpChanged; }
    bool stayedAtDefaultIp() const;
    int checksumSent() const { return m_iChecksum; }

    static QString outcomeText(Outcome outcome);
    // A configuration arrived whose checksum does not match its bytes.
    static QString badChecksumText();
    // The reminder to turn the default-address switch back, as the end of a message.
    static QString defaultIpNote();
    // A write whose acknowledgement did not come (and whose read-back, if asked for, did not show it).
    static QString noAcknowledgementText();
    // What the user must still do on the device for a confirmed write to take effect; empty for most types.
    static QString confirmationHint(const ProtoHandlerBase& handler);

    // What the configuration read back after a write says about it.
    struct Confirmation
    {
        enum Verdict
        {
            Confirmed,       // its checksum sum is the one sent
            FirmwareChanged, // it differs, and so do the firmware bytes: nothing to compare
            ChecksumDiffers
        };
        Verdict verdict = ChecksumDiffers;
        QString sFirmwareBefore;
        QString sFirmwareAfter;
        int iReceived = 0; // checksum sum of the configuration read back
    };
    static Confirmation confirmation(const ProtoHandlerBase& handler, int iChecksumSent);
    // The verdict of the last read-back after a write.
    const Confirmation& readBack() const { return m_readBack; }

signals:
    void finished();
    void stageChanged(DeviceSession::Stage stage);
    // Every configuration of the device's handler, whatever the stage, before the session acts on it.
    void configReceived(const QString& sIp, bool bChecksumOk);

private:
    bool ensureHandler();
    void startTimeOut(int iMs);
    void setStage(Stage stage);

    void identifyNext();
    void onDeviceFound(const QString& sIp);
    void attachHandler();
    void requestConfig();
    void onNewConfig(const QString& sIp, bool bChecksumOk);
    void onWriteState(bool bOk);
    void onTimeout();
    void onReconnectTick();
    void startTransfer(const QString& sWhat);
    void confirm();
    QString doneNote(const QString& sNote) const;
    void adoptWrittenDescription();
    void startReadBack();
    void onReadBack();
    void endReadBack(Outcome outcome, const QString& sMessage);
    void finish(Outcome outcome, const QString& sMessage = QString());

    DeviceLink* m_pLink;
    QPointer<ProtoHandlerBase> m_pHandler;
    QString m_sIp;
    QString m_sRequestedIp;
    Timing m_timing;
    Options m_options;
    Stage m_stage = Stage::Idle;
    Outcome m_outcome = Outcome::Pending;
    QString m_sMessage;
    QString m_sBackupPath;
    QTimer* m_pTimer;
    QTimer* m_pReconnectTimer;
    int m_iIdentifyStep = 0;
    int m_iReconnectAttempts = 0;
    int m_iRetry = 0; // tries of the current request after the first
    QByteArray m_baSent;
    QString m_sIpBeforeReadBack;
    int m_iChecksum = 0;
    bool m_bIpChanged = false;
    Confirmation m_readBack;
};

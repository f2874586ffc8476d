#pragma once

#include "devicesession.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// One device a command works on: its session, where it stands and what the command will write.
class FleetTarget
{
public:
    // The outcomes of the summary; their names are read by scripts and stay as they are.
    enum class Result
    {
        Pending, // the command still works on the device
        Done,
        DoneAckLost, // no acknowledgement, but the device holds exactly what was sent
        WouldChange, // a dry run's change
        Unchanged,
        Refused,
        NoAnswer,
        Failed
    };

    static QString resultName(Result result);
    static Result fromOutcome(DeviceSession::Outcome outcome);
    // Done (of either kind), unchanged and a dry run's change: nothing went wrong.
    static bool isSuccess(Result result)
    {
        return result == Result::Done || result == Result::DoneAckLost || result == Result::Unchanged ||
               result == Result::WouldChange;
    }

    // The session's outcome and message, once it has ended.
    void takeOutcome();
    QString type() const;

    DeviceSession* m_pSession = nullptr;
    Result m_result = Result::Pending;
    QString m_sDetail;
    bool m_bWrite = false;
    QByteArray m_baRestore;             // restore: the backup's datagram
    QMap<QString, QString> m_mapValues; // set, apply: the new values
};

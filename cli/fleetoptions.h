#pragma once

#include "devicesession.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The command line of lorimet-cli, parsed and checked before anything touches the network.
class FleetOptions
{
public:
    enum class Command
    {
        None,
        Search,
        Read,
        Set,
        Apply,
        Backup,
        Restore
    };

    // Parses the arguments after the program name; false with m_sError on bad usage.
    bool parse(const QStringList& lstArgs);
    static QString usage();
    // The usage with the time bound of every device, computed from its timing and the options.
    QString usage(const DeviceSession::Timing& timing) const;
    // The longest a device's read (identification included) and, after it, its write can take,
    // each request tried 1 + iRetries times.
    static qint64 readBoundMs(const DeviceSession::Timing& timing, int iRetries);
    static qint64 writeBoundMs(const DeviceSession::Timing& timing, int iRetries);

    Command m_command = Command::None;
    QStringList m_lstAddresses;                      // targets, in the order given
    QList<QPair<QString, QString>> m_lstAssignments; // set: short key, value
    QString m_sFile;                                 // apply: .cfg, restore: .bak
    QStringList m_lstSearchIps;                      // --ip
    QString m_sRange;                                // --range
    QString m_sFormat = QStringLiteral("table");
    QString m_sOut;
    QString m_sLanguage = QStringLiteral("de");
    QString m_sComment;
    QString m_sType;
    QString m_sFolder; // settings.ini, logs/ and backup/; empty: the working directory
    int m_iTimeoutMs = 1000;
    int m_iParallel = 8;
    int m_iPasses = 8;  // broadcast passes of a search, at most
    int m_iRetries = 3; // identification and configuration requests asked again, at most
    bool m_bLimited = false;
    bool m_bDryRun = false;
    bool m_bYes = false;
    bool m_bFromSearch = false;
    bool m_bHelp = false;
    QString m_sError;

private:
    bool fail(const QString& sError);
};

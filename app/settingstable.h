#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class AppSettings;

// Every key of settings.ini with its default and, for a number, the range it must lie in:
// the one place both front ends take them from. A number outside its range, one that does not
// parse or one too large for an int gives the default, and a complaint that says so.
class SettingsTable
{
public:
    enum class Kind
    {
        Text,
        Boolean,
        List,
        Number
    };

    struct Setting
    {
        const char* pKey;
        Kind kind;
        const char* pDefault;
        int iMin;
        int iMax;
    };

    struct Complaint
    {
        QString sKey; // as the table spells it
        QString sValue;
        int iMin = 0;
        int iMax = 0;
        int iDefault = 0;

        // In the user's language (the catalogs' context "SettingsTable").
        QString text() const;
        // For the log file, whose lines are English.
        QString logLine() const;
    };

    // The values of one settings.ini, each read once.
    struct Values
    {
        QString sLanguage;
        int iDebug = 0;
        bool bAnalyze = false;
        bool bAnalyzeHex = false;
        bool bAutoBackup = false;
        bool bBackup = false;
        bool bTestButton = false;
        bool bFirmwareButton = false;
        QString sUser;
        QString sPass;
        QStringList lstIpList;
        QString sIpManual;
        int iMinVal = 0;
        int iMaxVal = 0;
        int iPeriod = 0;
        int iTimeout = 0;
        bool bLimitedBroadcasts = false;
        bool bPingActive = false;
        int iPingPeriod = 0;
        int iReconnect = 0;
        int iMaxReconnect = 0;
        int iReadTimeout = 0;
        int iAckTimeout = 0;
        QList<Complaint> lstComplaints; // one per key whose value was not taken
    };

    static const QList<Setting>& settings();
    // The row of sKey, matched without regard to case; nullptr for a key the table does not know.
    static const Setting* find(const QString& sKey);
    static int defaultNumber(const char* pKey);

    // pKey's number from settings, or its default; pComplaint is set when the file's value was not taken.
    static int number(const AppSettings& settings, const char* pKey, Complaint* pComplaint = nullptr);
    static Values read(const AppSettings& settings);
};

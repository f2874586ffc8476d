/*
 * Holds the defaults and ranges of the settings and turns one settings file into a checked set of
 * values. The rows sit in a static list that find searches; defaultNumber, number and the helpers
 * in read go through it, so a default changes in one place. A number that is refused falls back to
 * its default and leaves a complaint in the result of read. Nothing is shown or logged here: the
 * caller gets the complaints and picks text or logLine.
 */
#include "settingstable.h"

#include "appsettings.h"
#include "settingskeys.h"

#include <QCoreApplication>

namespace {
using Kind = SettingsTable::Kind;
} // namespace

// Built on the first call and kept until the program ends, so the row pointers that find hands out
// stay valid. The range columns count for Number rows; the others carry 0, 0.
const QList<SettingsTable::Setting>& SettingsTable::settings()
{
    using namespace SettingsKeys;
    // Ranges: what the timers and the search can work with. Below them a timer spins or
    // refuses to start; above them a technician waits for nothing.
    static const QList<Setting> lstSettings{
        {Language, Kind::Text, "", 0, 0},
        {Debug, Kind::Number, "0", 0, 99},
        {Analyze, Kind::Boolean, "false", 0, 0},
        {AnalyzeHex, Kind::Boolean, "false", 0, 0},
        {AutoBackup, Kind::Boolean, "true", 0, 0},
        {Backup, Kind::Boolean, "false", 0, 0},
        {TestButton, Kind::Boolean, "false", 0, 0},
        {FirmwareButton, Kind::Boolean, "false", 0, 0},
        {User, Kind::Text, "", 0, 0},
        {Pass, Kind::Text, "", 0, 0},
        {IpList, Kind::List, "", 0, 0},
        {IpManual, Kind::Text, "", 0, 0},
        {MinVal, Kind::Number, "1", 0, 255},
        {MaxVal, Kind::Number, "254", 0, 255},
        {Period, Kind::Number, "20", 1, 10000},
        {Timeout, Kind::Number, "250", 10, 60000},
        {LimitedBroadcasts, Kind::Boolean, "false", 0, 0},
        {PingActive, Kind::Boolean, "true", 0, 0},
        {PingPeriod, Kind::Number, "1000", 100, 3600000},
        {Reconnect, Kind::Number, "500", 10, 60000},
        {MaxReconnect, Kind::Number, "15", 0, 1000},
        {ReadTimeout, Kind::Number, "3000", 100, 600000},
        {AckTimeout, Kind::Number, "5000", 100, 600000},
    };
    return lstSettings;
}

const SettingsTable::Setting* SettingsTable::find(const QString& sKey)
{
    for (const Setting& setting : settings()) {
        if (sKey.compare(QLatin1String(setting.pKey), Qt::CaseInsensitive) == 0)
            return &setting;
    }
    return nullptr;
}

// The default is stored as text and parsed on each call. A key that is missing or of another kind
// stops a debug build; without assertions a missing key gives 0.
int SettingsTable::defaultNumber(const char* pKey)
{
    const Setting* pSetting = find(QLatin1String(pKey));
    Q_ASSERT(pSetting && pSetting->kind == Kind::Number);
    return pSetting ? QByteArray(pSetting->pDefault).toInt() : 0;
}

int SettingsTable::number(const AppSettings& settings, const char* pKey, Complaint* pComplaint)
{
    const Setting* pSetting = find(QLatin1String(pKey));
    Q_ASSERT(pSetting && pSetting->kind == Kind::Number);
    if (!pSetting)
        return 0;
    const int iDefault = QByteArray(pSetting->pDefault).toInt();
    // A missing key is normal and gives the default without a complaint; only a value that is
    // present and unusable is reported.
    if (!settings.contains(QLatin1String(pKey)))
        return iDefault;
    const QString sValue = settings.readString(QLatin1String(pKey));
    bool bOk = false;
    // Not a number, too large for an int, or outside the range: all the same to a timer.
    const int iValue = sValue.trimmed().toInt(&bOk);
    // Both bounds belong to the range: MAX_VAL takes 255, while 256 gives 254 and a complaint. bOk
    // must be tested too, since toInt returns 0 on failure and 0 is in range for keys such as
    // DEBUG.
    if (bOk && iValue >= pSetting->iMin && iValue <= pSetting->iMax)
        return iValue;
    // Written only on a refusal, so a caller can tell one by a filled sKey. The value is kept as
    // read, before trimming.
    if (pComplaint)
        *pComplaint = Complaint{QLatin1String(pSetting->pKey), sValue, pSetting->iMin, pSetting->iMax, iDefault};
    return iDefault;
}

QString SettingsTable::Complaint::text() const
{
    // One arg call fills all markers in a single pass; with chained calls a value holding "%3"
    // would be taken for a marker.
    return QCoreApplication::translate("SettingsTable",
                                       "settings.ini: %1=%2 liegt außerhalb des gültigen Bereichs (%3 bis %4), "
                                       "verwendet wird %5.")
        .arg(sKey, sValue, QString::number(iMin), QString::number(iMax), QString::number(iDefault));
}

QString SettingsTable::Complaint::logLine() const
{
    return QStringLiteral(">>ERR: settings.ini: %1=%2 is out of range (%3 to %4), using %5.")
        .arg(sKey, sValue, QString::number(iMin), QString::number(iMax), QString::number(iDefault));
}

SettingsTable::Values SettingsTable::read(const AppSettings& settings)
{
    using namespace SettingsKeys;
    Values values;
    // The helpers dereference what find returns, so a key passed to them needs a row in the table.
    const auto text = [&settings](const char* pKey) {
        return settings.readString(QLatin1String(pKey), QLatin1String(find(QLatin1String(pKey))->pDefault));
    };
    const auto boolean = [&settings](const char* pKey) {
        return settings.readBool(QLatin1String(pKey),
                                 AppSettings::parseBool(QLatin1String(find(QLatin1String(pKey))->pDefault)));
    };
    const auto integer = [&settings, &values](const char* pKey) {
        Complaint complaint;
        const int iValue = number(settings, pKey, &complaint);
        // number leaves the complaint untouched when it accepts the value or the key is absent, so
        // an empty sKey means nothing to report.
        if (!complaint.sKey.isEmpty())
            values.lstComplaints << complaint;
        return iValue;
    };
    values.sLanguage = text(Language);
    values.iDebug = integer(Debug);
    values.bAnalyze = boolean(Analyze);
    // Read under the spelling the window has always used at start; the same key.
    values.bAnalyzeHex = boolean(AnalyzeHexRead);
    values.bAutoBackup = boolean(AutoBackup);
    values.bBackup = boolean(Backup);
    values.bTestButton = boolean(TestButton);
    values.bFirmwareButton = boolean(FirmwareButton);
    values.sUser = text(User);
    values.sPass = text(Pass);
    // The list is the one value read without a default from the table.
    values.lstIpList = settings.readList(QLatin1String(IpList));
    values.sIpManual = text(IpManual);
    values.iMinVal = integer(MinVal);
    values.iMaxVal = integer(MaxVal);
    values.iPeriod = integer(Period);
    values.iTimeout = integer(Timeout);
    values.bLimitedBroadcasts = boolean(LimitedBroadcasts);
    values.bPingActive = boolean(PingActive);
    values.iPingPeriod = integer(PingPeriod);
    values.iReconnect = integer(Reconnect);
    values.iMaxReconnect = integer(MaxReconnect);
    values.iReadTimeout = integer(ReadTimeout);
    values.iAckTimeout = integer(AckTimeout);
    return values;
}

/*
 * Gives each settings key one spelling as a compile-time character array, so that the table of
 * defaults and the code reading the values name a key by the same constant.
 */
#pragma once

// Keys of settings.ini; matched without regard to case.
namespace SettingsKeys {
constexpr char Language[] = "APPLICATION/LANGUAGE";
constexpr char Debug[] = "APPLICATION/DEBUG";
constexpr char Analyze[] = "APPLICATION/ANALYZE";
// Differs from AnalyzeHex in letter case alone. A lookup that ignores case, as SettingsTable::find
// does, takes both to one row; a case-sensitive one would find no row for this spelling.
constexpr char AnalyzeHexRead[] = "Application/AnalyzeHex";
constexpr char AnalyzeHex[] = "APPLICATION/AnalyzeHex";
constexpr char AutoBackup[] = "APPLICATION/AUTOBACKUP";
constexpr char Backup[] = "APPLICATION/BACKUP";
constexpr char TestButton[] = "APPLICATION/TEST_BUTTON";
constexpr char FirmwareButton[] = "APPLICATION/FIRMWARE_BUTTON";
constexpr char User[] = "APPLICATION/USER";
constexpr char Pass[] = "APPLICATION/PASS";
constexpr char IpList[] = "SEARCH/IP_LIST";
constexpr char IpManual[] = "SEARCH/IP_MANUAL";
constexpr char MinVal[] = "SEARCH/MIN_VAL";
constexpr char MaxVal[] = "SEARCH/MAX_VAL";
constexpr char Period[] = "SEARCH/PERIOD";
constexpr char Timeout[] = "SEARCH/TIMEOUT";
constexpr char LimitedBroadcasts[] = "SEARCH/LIMITED_BROADCASTS";
constexpr char PingActive[] = "SEARCH/PING_ACTIVE";
constexpr char PingPeriod[] = "SEARCH/PING_PERIOD";
constexpr char Reconnect[] = "CONNECT/RECONNECT";
constexpr char MaxReconnect[] = "CONNECT/MAX_RECONNECT";
constexpr char ReadTimeout[] = "CONNECT/READ_TIMEOUT";
constexpr char AckTimeout[] = "CONNECT/ACK_TIMEOUT";
} // namespace SettingsKeys

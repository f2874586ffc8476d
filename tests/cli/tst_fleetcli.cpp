// lorimet-cli as a script runs it, against the simulated site: the real program in a folder of
// its own, its output and exit code, and what the simulator received. Where the window is the
// reference (what a read shows, the file an export writes), the window runs first and is gone
// before the program starts: both bind port 9000.
#include "backupfile.h"
#include "cliprocess.h"
#include "lorimet.h"
#include "scriptedprompt.h"
#include "testfiles.h"
#include "testsite.h"
#include "windowtest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>

namespace {
// Short waits, so a device that does not answer costs a few seconds; long enough that a
// machine loaded with parallel tests still answers in time.
const QByteArray kSettings = "[APPLICATION]\nDEBUG=1\n[SEARCH]\nLIMITED_BROADCASTS=false\n"
                             "[CONNECT]\nREAD_TIMEOUT=4000\nACK_TIMEOUT=4000\nRECONNECT=100\nMAX_RECONNECT=30\n";
// Used by the cases that open the window first. Both put kSettings back into settings.ini once the
// window is gone, so the program under test runs with its own longer waits and DEBUG=1.
const QByteArray kWindowSettings =
    "[SEARCH]\nPING_ACTIVE=false\nLIMITED_BROADCASTS=true\n[CONNECT]\nREAD_TIMEOUT=800\n";

// One device of each family, both gateway layouts, a read-only one and the default address.
const QByteArray kFamilySite = R"({"defaults": {"mask": "255.255.255.0", "gateway": "192.168.0.1",
    "remoteIp": "192.168.0.10", "localPort": 4000, "remotePort": 7000}, "devices": [
    {"type": "Calder", "ip": "192.168.0.21", "hw": "3", "sw": "010203ST", "description": "Kreuzschiene Regie"},
    {"type": "DNM", "ip": "192.168.0.22", "hw": "2", "sw": "020100KV", "description": "Dunmore Studio 2"},
    {"type": "BRV", "ip": "192.168.0.23", "hw": "1", "sw": "020100MD", "description": "Brevik Übergabe",
     "readOnly": true},
    {"type": "ZIZ", "ip": "192.168.0.31", "hw": "1", "sw": "2.00", "description": "Pult Süd",
     "deviceAddress": 3, "alarm": "GONG", "joystick": "DIGITAL"},
    {"type": "MRL", "ip": "192.168.0.32", "hw": "2", "sw": "1.12", "description": "PoE-Pult Größe M",
     "deviceAddress": 5, "protocol": "SERIAL_MASTER", "uart": "7E1", "baud": 9600, "redundancyIp": "192.168.0.11"},
    {"type": "Quay", "ip": "192.168.0.41", "hw": "6", "sw": "1.40", "description": "Gateway Halle 1",
     "hwAddress": "001A2B100041", "protocol": "ASHGROVE", "baud": 9600, "uart": "8N1"},
    {"type": "Quay", "ip": "192.168.0.42", "hw": "7", "sw": "2.10", "description": "Gateway Halle 2",
     "hwAddress": "001A2B100042", "protocol": "ORBEC", "baud": 307200, "uart": "8E1", "redundancyIp": "192.168.0.12"},
    {"type": "WXF", "ip": "192.168.0.199", "hw": "2", "sw": "1.05", "description": "Wexford Werkseinstellung",
     "modules": ["INPUT_32x", "OUTPUT_8x", "NONE", "NONE"]}]})";

// Two Wexfords of the same versions with different values, a Calder and a read-only Brevik.
const QByteArray kPairSite = R"({"defaults": {"mask": "255.255.255.0", "gateway": "192.168.0.1",
    "remoteIp": "192.168.0.10"}, "devices": [
    {"type": "WXF", "ip": "192.168.0.50", "hw": "2", "sw": "1.05", "description": "Halle 3",
     "mac": "00:1A:2B:00:00:50", "redundancyIp": "192.168.0.8", "modules": ["INPUT_32x", "NONE", "NONE", "NONE"]},
    {"type": "WXF", "ip": "192.168.0.51", "hw": "2", "sw": "1.05", "description": "Lager",
     "mac": "00:1A:2B:00:00:51", "remoteIp": "192.168.0.11", "localPort": 4100},
    {"type": "Calder", "ip": "192.168.0.21", "hw": "3", "sw": "010203ST", "description": "Regie",
     "mac": "00:1A:2B:00:00:21"},
    {"type": "BRV", "ip": "192.168.0.23", "hw": "1", "sw": "020100MD", "description": "Brevik", "readOnly": true}]})";

using CliRun = CliProcess::Result;

// Sorts writes from read requests among the datagrams the simulator recorded. "(CF:?)" asks a
// device for its configuration and does not count, while "(CF:" followed by anything else does.
// The checks that nothing was sent rest on this, since a dry run or a refused set may still read
// the device.
bool isWrite(const QByteArray& baData)
{
    return baData.startsWith("(CF:") && !baData.startsWith("(CF:?)");
}

// The device addresses that received a configuration write, once each.
QSet<QString> written(const TestSite& site)
{
    // A set drops repeats, so a write that was sent twice to one device compares the same as one
    // sent once. The address is the one the datagram went to: a device that moves is listed under
    // its old address, and one that refuses the write is listed too.
    QSet<QString> setIps;
    for (const TestSite::Record& record : site.records()) {
        if (isWrite(record.baData))
            setIps.insert(record.destination.toString());
    }
    return setIps;
}

// "name|value" per row of the window's table.
QStringList tableRows(QTreeWidget* pTree)
{
    // Rows keep the order of the window's table, and the text has the same "name|value" form that
    // readShowsWhatTheWindowShows builds from the program's JSON, so both lists can be compared
    // directly.
    QStringList lstRows;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i)
        lstRows << pTree->topLevelItem(i)->text(0) + QLatin1Char('|') + pTree->topLevelItem(i)->text(1);
    return lstRows;
}

// RFC 4180: fields split at commas, quoted fields with "" for a quote and line breaks inside;
// false for a quote where none may stand.
bool parseCsv(const QString& sText, QList<QStringList>* plstRows)
{
    QStringList lstRow;
    QString sField;
    // True between an opening quote and its closing one. In that state commas and line breaks are
    // plain characters of the field.
    bool bQuoted = false;
    // Stays true after the closing quote until the next comma or line break. It tells a finished
    // quoted field from an unquoted one, so that "a"b is refused instead of being read as ab.
    bool bWasQuoted = false;
    for (int i = 0; i < sText.size(); ++i) {
        const QChar c = sText.at(i);
        if (bQuoted) {
            // Inside quotes only a quote needs a decision: a doubled one stands for one character,
            // a single one closes the field. "Halle ""3"", Nord" therefore becomes Halle "3",
            // Nord, in one field despite its comma.
            if (c != QLatin1Char('"'))
                sField += c;
            else if (i + 1 < sText.size() && sText.at(i + 1) == QLatin1Char('"'))
                sField += sText.at(++i);
            else
                bQuoted = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // A quote may only open a field. In ab"c the field already holds ab, and after a
            // closed quoted field bWasQuoted is set, so both are refused.
            if (!sField.isEmpty() || bWasQuoted)
                return false;
            bQuoted = bWasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            lstRow << sField;
            sField.clear();
            bWasQuoted = false;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // Skips the line feed of a CR LF pair, which would otherwise end a second, empty row.
            // A CR or LF alone ends the row as well.
            if (c == QLatin1Char('\r') && i + 1 < sText.size() && sText.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // A blank line gives a row with one empty field instead of being skipped, so a stray
            // one in the program's output shows up in the caller's row count.
            lstRow << sField;
            plstRows->append(lstRow);
            lstRow.clear();
            sField.clear();
            bWasQuoted = false;
        } else {
            // Text straight after a closing quote is malformed. The separator or line break must
            // come first, as those branches clear the flag.
            if (bWasQuoted)
                return false;
            sField += c;
        }
    }
    // The text ended inside a quoted field, so its closing quote is missing.
    if (bQuoted)
        return false;
    // Takes a last line that has no line break. After a final line break both are empty, and no
    // extra row is added.
    if (!sField.isEmpty() || !lstRow.isEmpty())
        plstRows->append(lstRow << sField);
    return true;
}

// The groups of an ini file but [SAVE], whose time differs from file to file: "GROUP/KEY=value".
QStringList iniEntries(const QString& sPath)
{
    // QSettings lists its keys as "GROUP/KEY", so the [SAVE] group can be left out by its prefix
    // and two files can be compared entry by entry.
    QSettings settings(sPath, QSettings::IniFormat);
    QStringList lstEntries;
    for (const QString& sKey : settings.allKeys()) {
        if (!sKey.startsWith(QLatin1String("SAVE/")))
            lstEntries << sKey + QLatin1Char('=') + settings.value(sKey).toString();
    }
    // Sorted, so that only the entries count when two files are compared, not the order they were
    // listed in.
    lstEntries.sort();
    return lstEntries;
}
} // namespace

// Runs the command-line program against a simulated site and checks its output, its exit code and
// the datagrams that arrived. Qt Test calls init() before and cleanup() after each case and each
// row of its _data table, so every row starts with its own folder and settings. A case starts a
// TestSite, makes its runs through cli(), then looks at written(), backups(), logs() or a fresh
// readStored(). Cases that need the window open it first, close it and rewrite settings.ini before
// the first run.
class TstFleetCli : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchInEachFormat();
    void readShowsWhatTheWindowShows();
    void set_data();
    void set();
    void addressChangeFollowed();
    void applyWindowExport();
    void applyToSeveralDevicesGivesNoAddressTwice();
    void backupThenRestore();
    void fiftyDevicesAtOnce();
    void busyPort();
    void blockedBackupSendsNothing();
    void englishAndExportFolder();
    void applyRefusesBadFiles_data();
    void applyRefusesBadFiles();
    void restoreChecksTheAddressRule_data();
    void restoreChecksTheAddressRule();
    void refusedBackupsSendNothing_data();
    void refusedBackupsSendNothing();
    void settingsOutOfRange_data();
    void settingsOutOfRange();
    void englishHasNoGerman();

private:
    // Only a guard against a hang: under Wine on a loaded machine a set with its read-back once
    // took longer than 30 s.
    CliRun cli(const QStringList& lstArgs, int iTimeoutMs = 90000);
    // The devices' parameters as `read --format json` reports them: address -> short key -> stored value.
    QMap<QString, QMap<QString, QString>> readStored(const QStringList& lstArgs, int* piCode = nullptr);
    // Device address -> short key -> stored value, from the output of "read --format json".
    static QMap<QString, QMap<QString, QString>> storedValues(const CliRun& run);
    // Sorted by name, and empty as long as the folder does not exist, so a count of 0 also covers
    // a run that never created it.
    QStringList backups() const { return QDir(filePath(QStringLiteral("backup"))).entryList(QDir::Files, QDir::Name); }
    // Empty without a log folder, as backups() is without a backup folder. The folder appears only
    // with DEBUG=1 in settings.ini.
    QStringList logs() const { return QDir(filePath(QStringLiteral("logs"))).entryList(QDir::Files, QDir::Name); }

    QStringList m_lstRuns; // the case's runs so far, with what they printed
};

// When this fails, Qt Test skips all cases. A program that was not built is therefore reported
// once here, not as a failed start in every case.
void TstFleetCli::initTestCase()
{
    initSite();
    QVERIFY(QFileInfo(TestFiles::programPath(QStringLiteral("lorimet-cli"))).isExecutable());
}

// Gives the case the usual settings. A case that needs others overwrites the file before it starts
// the program, which reads settings.ini from this folder.
void TstFleetCli::init()
{
    initFolder();
    writeFile(filePath(QStringLiteral("settings.ini")), kSettings);
}

void TstFleetCli::cleanup()
{
    // A failed case shows what every run of it printed.
    if (QTest::currentTestFailed()) {
        for (const QString& sRun : qAsConst(m_lstRuns))
            qInfo("%s", qPrintable(sRun));
    }
    // Cleared for passed cases too, or a later failure would print the runs of the cases before
    // it.
    m_lstRuns.clear();
    cleanFolder();
}

// Runs the program in the case's folder, where it finds settings.ini and puts backup and logs. A
// negative code means that it did not end normally. That only gives a warning here: the result
// goes back to the caller, whose check of the exit code then fails.
CliRun TstFleetCli::cli(const QStringList& lstArgs, int iTimeoutMs)
{
    const CliRun run = CliProcess::run(m_pDir->path(), lstArgs, iTimeoutMs);
    if (run.iCode < 0)
        qWarning("lorimet-cli %s did not end well:\n%s", qPrintable(lstArgs.join(' ')), qPrintable(run.sErr));
    // All four texts go into one arg() call, which replaces the place markers in a single pass.
    // With chained calls a "%2" in the program's output would be taken for a marker.
    m_lstRuns << QStringLiteral("lorimet-cli %1 -> %2\n%3%4")
                     .arg(lstArgs.join(QLatin1Char(' ')), QString::number(run.iCode), run.sOut, run.sErr);
    return run;
}

// lstArgs holds addresses or search options such as --from-search, so one helper serves both ways
// of choosing devices. piCode is for callers that expect a failing device: the read then ends with
// 1 although the values of the other devices are there.
QMap<QString, QMap<QString, QString>> TstFleetCli::readStored(const QStringList& lstArgs, int* piCode)
{
    const CliRun run = cli(QStringList{QStringLiteral("read")} + lstArgs +
                           QStringList{QStringLiteral("--format"), QStringLiteral("json")});
    if (piCode)
        *piCode = run.iCode;
    return storedValues(run);
}

// Output that is not valid JSON gives an empty map, as fromJson() then returns an empty document.
// A caller that looks up a value gets an empty string, and its comparison fails there.
QMap<QString, QMap<QString, QString>> TstFleetCli::storedValues(const CliRun& run)
{
    QMap<QString, QMap<QString, QString>> mapDevices;
    for (const QJsonValue device : QJsonDocument::fromJson(run.sOut.toUtf8()).array()) {
        // operator[] creates the entry, so a device listed without parameters still counts in the
        // size of the map. fiftyDevicesAtOnce relies on that size to know how many devices were
        // reported.
        QMap<QString, QString>& mapValues = mapDevices[device[QLatin1String("address")].toString()];
        for (const QJsonValue parameter : device[QLatin1String("parameters")].toArray())
            mapValues.insert(parameter[QLatin1String("key")].toString(), parameter[QLatin1String("stored")].toString());
    }
    return mapDevices;
}

// Checks one expected list against the three output formats. The JSON must match exactly, the CSV
// is parsed and compared field by field, and the table is checked for its rows, addresses and
// descriptions. The site lists its devices in another order than the output must have, so the
// program has to sort them.
void TstFleetCli::searchInEachFormat()
{
    TestSite site;
    // A description with the CSV's separator and quote; a device beyond the host's subnets.
    QVERIFY(startSite(site, R"({"defaults": {"mask": "255.255.255.0"}, "devices": [
        {"type": "WXF", "ip": "192.168.0.50", "hw": "2", "sw": "1.05", "description": "Halle \"3\", Nord"},
        {"type": "Calder", "ip": "192.168.0.21", "hw": "3", "sw": "010203ST", "description": "Regie"},
        {"type": "Quay", "ip": "192.168.0.42", "hw": "7", "sw": "2.10", "description": "Gateway Halle 2",
         "hwAddress": "001A2B100042"},
        {"type": "WXF", "ip": "192.168.5.20", "hw": "2", "sw": "1.05", "description": "Außenlager",
         "gateway": "192.168.5.1"}]})"));
    const auto device = [](const char* pIp, const char* pId, const char* pType, const char* pHw, const char* pSw,
                           const QString& sDescription, const char* pHwAddress, bool bLocal) {
        return QJsonObject{{"address", pIp},           {"type_id", pId},        {"type", pType},
                           {"hardware", pHw},          {"software", pSw},       {"description", sDescription},
                           {"hw_address", pHwAddress}, {"local_subnet", bLocal}};
    };
    // By address; the switcher's software in the matrix form the window shows.
    const QJsonArray expected{
        device("192.168.0.21", "Calder", "Calder", "Calder.3", "01.02.03 STD", "Regie", "", true),
        device("192.168.0.42", "Quay", "Quay Gateway", "Quay.7", "2.10", "Gateway Halle 2", "001A2B100042", true),
        device("192.168.0.50", "WXF", "Wexford", "WXF.2", "1.05", "Halle \"3\", Nord", "", true),
        device("192.168.5.20", "WXF", "Wexford", "WXF.2", "1.05", QStringLiteral("Außenlager"), "", false)};
    const QStringList lstSearch{QStringLiteral("search"), QStringLiteral("--timeout"), QStringLiteral("300")};

    const CliRun json = cli(lstSearch + QStringList{"--format", "json"});
    QCOMPARE(json.iCode, 0);
    // The count belongs to the error stream. Standard output must hold nothing but the JSON, or a
    // script could not parse it.
    QVERIFY2(json.sErr.contains(QLatin1String("4 devices found.")), qPrintable(json.sErr));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.sOut.toUtf8(), &error);
    // Checked before the content, because broken JSON gives an empty document and the comparison
    // below would not tell why.
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(document.array(), expected);

    const CliRun csv = cli(lstSearch + QStringList{"--format", "csv"});
    QCOMPARE(csv.iCode, 0);
    QList<QStringList> lstRows;
    QVERIFY2(parseCsv(csv.sOut, &lstRows), qPrintable(csv.sOut));
    // One row more than there are devices, for the header. takeFirst() then removes it, so row i
    // belongs to expected entry i.
    QCOMPARE(lstRows.size(), expected.size() + 1);
    const QStringList lstHeader = lstRows.takeFirst();
    // The order of the columns is fixed here. The JSON comparison cannot check it, as the keys of
    // a JSON object have no order.
    QCOMPARE(lstHeader, (QStringList{"address", "type_id", "type", "hardware", "software", "description", "hw_address",
                                     "local_subnet"}));
    for (int i = 0; i < lstRows.size(); ++i) {
        QCOMPARE(lstRows.at(i).size(), lstHeader.size());
        for (int j = 0; j < lstHeader.size(); ++j) {
            const QJsonValue value = expected.at(i)[lstHeader.at(j)];
            // The CSV writes local_subnet as yes or no. The boolean needs its own branch because
            // QJsonValue::toString() gives an empty string for anything but a string.
            QCOMPARE(lstRows.at(i).at(j), value.isBool() ? QString(value.toBool() ? "yes" : "no") : value.toString());
        }
    }

    // The table is what a search prints when no --format is given.
    const CliRun table = cli(lstSearch);
    QCOMPARE(table.iCode, 0);
    // Without the empty parts, the line break at the end of the output does not count as a line.
    const QStringList lstLines = table.sOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lstLines.size(), expected.size() + 1);
    QVERIFY(lstLines.first().startsWith(QLatin1String("address")));
    for (int i = 0; i < expected.size(); ++i) {
        const QString& sLine = lstLines.at(i + 1);
        QVERIFY2(sLine.startsWith(expected.at(i)[QLatin1String("address")].toString() + QLatin1Char(' ')),
                 qPrintable(sLine));
        QVERIFY2(sLine.contains(expected.at(i)[QLatin1String("description")].toString()), qPrintable(sLine));
    }
}

// Takes the window's table for each device as the reference, then compares it with one read of all
// of them by the program. The "value" of the JSON is compared here, the text meant for display,
// not the "stored" one that readStored() uses.
void TstFleetCli::readShowsWhatTheWindowShows()
{
    // These must be the addresses of kFamilySite, since each one is selected in the window and
    // then passed to the program.
    const QStringList lstIps{"192.168.0.21", "192.168.0.22", "192.168.0.23", "192.168.0.31",
                             "192.168.0.32", "192.168.0.41", "192.168.0.42", "192.168.0.199"};
    TestSite site;
    QVERIFY(startSite(site, kFamilySite));
    makeWindow(kWindowSettings);
    QMap<QString, QStringList> mapWindow;
    for (const QString& sIp : lstIps) {
        // On failure the message names the device, as the loop would otherwise not show which
        // address could not be selected.
        QVERIFY2(selectDevice(sIp), qPrintable(sIp));
        widget<QPushButton>("pbReadConfig")->click();
        // The table of the device before may still stand until the new one is read.
        QTRY_VERIFY_WITH_TIMEOUT(
            configRow(QStringLiteral("IP-Adresse")) && configRow(QStringLiteral("IP-Adresse"))->text(1) == sIp, 3000);
        mapWindow.insert(sIp, tableRows(widget<QTreeWidget>("twConfig")));
        widget<QPushButton>("pbAbort")->click();
    }
    // The window must be gone and kSettings written back, in this order, before the program is
    // started in the same folder.
    m_pWindow.reset();
    writeFile(filePath(QStringLiteral("settings.ini")), kSettings);

    const CliRun run = cli(QStringList{"read"} + lstIps + QStringList{"--format", "json"});
    QCOMPARE(run.iCode, 0);
    const QJsonArray devices = QJsonDocument::fromJson(run.sOut.toUtf8()).array();
    // The loop below runs over what the program returned, so a device missing from the output
    // would go unnoticed without this count.
    QCOMPARE(devices.size(), lstIps.size());
    for (const QJsonValue device : devices) {
        const QString sIp = device[QLatin1String("address")].toString();
        QStringList lstRows;
        for (const QJsonValue parameter : device[QLatin1String("parameters")].toArray())
            lstRows << parameter[QLatin1String("name")].toString() + QLatin1Char('|') +
                           parameter[QLatin1String("value")].toString();
        // Compares number, order, names and values of the rows in one go. An address the window
        // did not show gives an empty list here and fails as well.
        QCOMPARE(lstRows, mapWindow.value(sIp));
    }
    // Covers both halves of the case: neither the window nor the program may write when it only
    // reads.
    QCOMPARE(written(site), QSet<QString>());
}

// The exit codes follow one pattern. 0 means done or nothing to do, 2 means that the command was
// refused before anything was sent, such as for a bad value, and 1 means that a device did not
// take it, because it is read-only or does not answer. lstSent is empty in all rows with 1 or 2.
void TstFleetCli::set_data()
{
    QTest::addColumn<QStringList>("lstArgs");
    QTest::addColumn<int>("iCode");
    QTest::addColumn<QString>("sText");       // in the output or the errors
    QTest::addColumn<QStringList>("lstSent"); // devices that got a configuration write
    QTest::addColumn<QString>("sRemoteIp");   // REMOTE_IP of 192.168.0.50 afterwards

    const QString sOld = QStringLiteral("192.168.0.10");
    // The key is written in lower case here, unlike in the other rows, and must still be found.
    QTest::newRow("valid value") << QStringList{"set", "192.168.0.50", "remote_ip=192.168.0.77", "--yes"} << 0
                                 << "Server IP: 192.168.0.10 → 192.168.0.77" << QStringList{"192.168.0.50"}
                                 << "192.168.0.77";
    QTest::newRow("two devices") << QStringList{"set", "192.168.0.50", "192.168.0.21", "REMOTE_IP=192.168.0.77",
                                                "--yes"}
                                 << 0 << "2 done" << QStringList{"192.168.0.50", "192.168.0.21"} << "192.168.0.77";
    // The rule's message is German because no --lang is given. The program's own messages, like
    // "nothing was sent" in the next row, are English either way.
    QTest::newRow("invalid value") << QStringList{"set", "192.168.0.50", "REMOTE_IP=192.168.0.300", "--yes"} << 2
                                   << "Die eingegebene IP-Adresse ist ungültig!" << QStringList() << sOld;
    // 70000 is beyond 65535, the highest UDP port.
    QTest::newRow("invalid port") << QStringList{"set", "192.168.0.50", "LOCAL_PORT=70000", "--yes"} << 2
                                  << "nothing was sent" << QStringList() << sOld;
    QTest::newRow("unknown parameter") << QStringList{"set", "192.168.0.50", "BAUD=9600", "--yes"} << 2
                                       << "has no such parameter" << QStringList() << sOld;
    QTest::newRow("fixed value") << QStringList{"set", "192.168.0.50", "MAC_ADDRESS=00:1A:2B:00:00:99", "--yes"} << 2
                                 << "cannot be changed" << QStringList() << sOld;
    QTest::newRow("one device lacks the parameter: nothing to either")
        << QStringList{"set",  "192.168.0.50", "192.168.0.21", "REMOTE_IP=192.168.0.77", "REDUNDANCY_IP=192.168.0.9",
                       "--yes"}
        << 2 << "has no such parameter" << QStringList() << sOld;
    // The device is read to show the change, but it gets no write and no backup is made. The count
    // of backups in set() checks the latter.
    QTest::newRow("dry run") << QStringList{"set", "192.168.0.50", "REMOTE_IP=192.168.0.77", "--dry-run"} << 0
                             << "would change" << QStringList() << sOld;
    // The program cannot ask for confirmation here, so it must refuse and name the option instead
    // of waiting for an answer.
    QTest::newRow("without --yes and no terminal")
        << QStringList{"set", "192.168.0.50", "REMOTE_IP=192.168.0.77"} << 2 << "give --yes" << QStringList() << sOld;
    QTest::newRow("one address for two devices")
        << QStringList{"set", "192.168.0.50", "192.168.0.51", "LOCAL_IP=192.168.0.60", "--yes"} << 2
        << "one device at a time" << QStringList() << sOld;
    // The device already holds this value. The command succeeds, but sends no write and makes no
    // backup.
    QTest::newRow("the value it has") << QStringList{"set", "192.168.0.50", "REMOTE_IP=192.168.0.10", "--yes"} << 0
                                      << "unchanged" << QStringList() << sOld;
    QTest::newRow("read-only device") << QStringList{"set", "192.168.0.23", "REMOTE_IP=192.168.0.77", "--yes"} << 1
                                      << "schreibgeschützt" << QStringList() << sOld;
    QTest::newRow("no device there") << QStringList{"set",   "192.168.0.99", "REMOTE_IP=192.168.0.77",
                                                    "--yes", "--timeout",    "200"}
                                     << 1 << "no answer" << QStringList() << sOld;
}

void TstFleetCli::set()
{
    QFETCH(QStringList, lstArgs);
    QFETCH(int, iCode);
    QFETCH(QString, sText);
    QFETCH(QStringList, lstSent);
    QFETCH(QString, sRemoteIp);
    TestSite site;
    QVERIFY(startSite(site, kPairSite));

    const CliRun run = cli(lstArgs);
    // The text may be in either stream: results and changes go to the output, refusals of the
    // whole command to the errors. It is checked before the exit code so that a failure prints
    // both.
    QVERIFY2(run.sOut.contains(sText) || run.sErr.contains(sText), qPrintable(run.sOut + run.sErr));
    QCOMPARE(run.iCode, iCode);
    QCOMPARE(written(site), QSet<QString>(lstSent.cbegin(), lstSent.cend()));
    // Every write is preceded by its device's automatic backup.
    QCOMPARE(backups().size(), lstSent.size());
    // The log of the run: framed, and the writes in it.
    QCOMPARE(logs().size(), 1);
    // Taken before the readStored() below, which is another run of the program and writes to the
    // log too. The log exists because kSettings has DEBUG=1.
    const QString sLog = logText();
    QVERIFY(sLog.contains(QLatin1String("############    STARTUP   ##############")));
    QVERIFY(sLog.contains(QLatin1String("############    SHUTDOWN   #############")));
    // One line per device written, so rows that send nothing must have none.
    QCOMPARE(sLog.count(QLatin1String(">>SEND: updating device")), lstSent.size());

    QCOMPARE(readStored({"192.168.0.50"}).value("192.168.0.50").value("REMOTE_IP"), sRemoteIp);
}

// Gives a device a new address and checks that the program finds it there again. The simulator's
// "moved" line shows that the device really moved, the result line that the program noticed, and
// the last read that the device answers at the new address.
void TstFleetCli::addressChangeFollowed()
{
    // Without DEBUG there is no log folder, as for the window.
    writeFile(filePath(QStringLiteral("settings.ini")), "[CONNECT]\nACK_TIMEOUT=3000\nRECONNECT=100\n");
    TestSite site;
    QVERIFY(startSite(site, kPairSite));
    const CliRun run = cli({"set", "192.168.0.50", "LOCAL_IP=192.168.0.60", "--yes"});
    QCOMPARE(run.iCode, 0);
    QVERIFY(site.waitForLine(QStringLiteral("moved 192.168.0.50 192.168.0.60")));
    QVERIFY2(run.sOut.contains(QStringLiteral("IP-Adresse: 192.168.0.50 → 192.168.0.60")), qPrintable(run.sOut));
    // The two spaces select the line of the result table, where the address is padded. The line
    // with the change has one space and an arrow after the address. If no line fits, value(0) is
    // empty and the check below fails with the whole output.
    const QString sResult = run.sOut.split(QLatin1Char('\n')).filter(QLatin1String("192.168.0.50  ")).value(0);
    QVERIFY2(sResult.contains(QLatin1String(" done ")) && sResult.contains(QLatin1String("now at 192.168.0.60")),
             qPrintable(run.sOut));
    QCOMPARE(readStored({"192.168.0.60"}).value("192.168.0.60").value("LOCAL_IP"), QStringLiteral("192.168.0.60"));
    QVERIFY(!QFileInfo::exists(filePath(QStringLiteral("logs"))));
}

// Exports a file from the window, compares the program's own export with it, then applies it to a
// second device of the same type and to one of another type. This shows that files can go from one
// program to the other.
void TstFleetCli::applyWindowExport()
{
    TestSite site;
    QVERIFY(openDevice(site, kPairSite, QStringLiteral("192.168.0.50"), kWindowSettings));
    QVERIFY(readConfig());
    const QString sFile = filePath(QStringLiteral("Halle 3.cfg"));
    // Saving asks for a file name. The answer has to be ready before the click, because the click
    // opens the prompt.
    m_pPrompt->lstTexts = QStringList{sFile};
    widget<QPushButton>("pbSave")->click();
    QVERIFY(QFileInfo::exists(sFile));
    m_pWindow.reset();
    writeFile(filePath(QStringLiteral("settings.ini")), kSettings);

    // The program's own export is the window's.
    const QString sOwn = filePath(QStringLiteral("own.cfg"));
    QCOMPARE(cli({"read", "192.168.0.50", "--out", sOwn}).iCode, 0);
    QCOMPARE(iniEntries(sOwn), iniEntries(sFile));

    // Onto the other Wexford: its values go, its MAC address and modules (fixed) stay, and it
    // takes the address of the file; the first one leaves the site so that address is free.
    const QMap<QString, QString> mapTarget = readStored({"192.168.0.51"}).value("192.168.0.51");
    QVERIFY(site.start(QByteArray(kPairSite).replace("\"ip\": \"192.168.0.50\"", "\"ip\": \"192.168.0.49\"")));
    const CliRun run = cli({"apply", sFile, "192.168.0.51", "--yes"});
    QCOMPARE(run.iCode, 0);
    QVERIFY2(run.sOut.contains(QLatin1String("now at 192.168.0.50")), qPrintable(run.sOut));
    // What the device should hold afterwards: all values of the file, then the five fixed ones
    // replaced by those the target had before.
    QMap<QString, QString> mapExpected;
    QSettings file(sFile, QSettings::IniFormat);
    // Inside the group the keys are bare, such as REMOTE_IP, which is the form storedValues()
    // uses.
    file.beginGroup(QStringLiteral("CONFIG"));
    for (const QString& sKey : file.childKeys())
        mapExpected.insert(sKey, file.value(sKey).toString());
    for (const char* pKey : {"MAC_ADDRESS", "MODULE_1", "MODULE_2", "MODULE_3", "MODULE_4"})
        mapExpected.insert(pKey, mapTarget.value(pKey));
    // Makes sure that the comparison can fail. If file and target had the same module, a wrongly
    // copied one would not be noticed.
    QVERIFY(mapExpected.value("MODULE_1") != file.value("MODULE_1").toString());
    // The run is kept, not just its values, so that a mismatch can print it next to the output of
    // the apply.
    const CliRun readBack = cli({"read", "192.168.0.50", "--format", "json"});
    const QMap<QString, QString> mapRead = storedValues(readBack).value("192.168.0.50");
    QVERIFY2(mapRead == mapExpected, qPrintable(QStringLiteral("apply:\n%1\n%2\nread back:\n%3\n%4")
                                                    .arg(run.sOut, run.sErr, readBack.sOut, readBack.sErr)));

    // A file of another type: refused, nothing written.
    const CliRun foreign = cli({"apply", sFile, "192.168.0.21", "--yes"});
    // The wrong type counts as a failure of this device and gives 1, while a restore of a backup
    // that does not fit the device gives 2.
    QCOMPARE(foreign.iCode, 1);
    QVERIFY2(foreign.sOut.contains(QStringLiteral("Der Gerätetyp stimmt nicht überein!")), qPrintable(foreign.sOut));
    QCOMPARE(written(site), QSet<QString>{"192.168.0.51"});
}

// Covers LOCAL_IP in an applied file twice: with two targets the address is left out, and with one
// target it is left out when another device already answers there.
void TstFleetCli::applyToSeveralDevicesGivesNoAddressTwice()
{
    TestSite site;
    QVERIFY(startSite(site, kPairSite));
    const QString sFile = filePath(QStringLiteral("template.cfg"));
    QCOMPARE(cli({"read", "192.168.0.51", "--out", sFile}).iCode, 0);
    // Each of these temporary QSettings writes its change to the file when it is destroyed at the
    // end of the statement, so the next run finds the edited file.
    QSettings(sFile, QSettings::IniFormat).setValue(QStringLiteral("CONFIG/LOCAL_IP"), QStringLiteral("192.168.0.70"));
    QSettings(sFile, QSettings::IniFormat).setValue(QStringLiteral("CONFIG/REMOTE_IP"), QStringLiteral("192.168.0.71"));

    // One file for many devices: each keeps its own address, the other values go.
    const CliRun run = cli({"apply", sFile, "192.168.0.50", "192.168.0.51", "--yes"});
    QCOMPARE(run.iCode, 0);
    QVERIFY2(!run.sOut.contains(QStringLiteral("→ 192.168.0.70")), qPrintable(run.sOut));
    // Nothing must arrive, so the check waits a short while for a "moved" line and expects not to
    // get one.
    QVERIFY(!site.waitForLine(QStringLiteral("moved"), 300));
    const auto mapStored = readStored({"192.168.0.50", "192.168.0.51"});
    // Shows that leaving out the address does not hold back the rest of the file: both devices
    // have the new REMOTE_IP.
    QCOMPARE(mapStored.value("192.168.0.50").value("REMOTE_IP"), QStringLiteral("192.168.0.71"));
    QCOMPARE(mapStored.value("192.168.0.51").value("REMOTE_IP"), QStringLiteral("192.168.0.71"));

    // For one device the file's address is asked first: a device answering there keeps it.
    QSettings(sFile, QSettings::IniFormat).setValue(QStringLiteral("CONFIG/LOCAL_IP"), QStringLiteral("192.168.0.50"));
    const CliRun taken = cli({"apply", sFile, "192.168.0.51", "--yes"});
    QVERIFY2(!taken.sOut.contains(QStringLiteral("→ 192.168.0.50")), qPrintable(taken.sOut));
    QVERIFY2(taken.sErr.contains(QStringLiteral("\"192.168.0.50\" is invalid")), qPrintable(taken.sErr));
    QVERIFY(!site.waitForLine(QStringLiteral("moved"), 300));
}

// Goes the full round: save the values, change two of them, restore, and compare all values with
// the first read. Then the same backup is tried on the other Wexford, which must be refused.
void TstFleetCli::backupThenRestore()
{
    TestSite site;
    QVERIFY(startSite(site, kPairSite));
    const QMap<QString, QString> mapBefore = readStored({"192.168.0.50"}).value("192.168.0.50");
    const CliRun backup = cli({"backup", "192.168.0.50", "--comment", "vor dem Umbau"});
    QCOMPARE(backup.iCode, 0);
    QCOMPARE(backups().size(), 1);
    // Taken while the folder holds a single file. The set below adds its automatic backup, after
    // which first() might be another one.
    const QString sBackup = filePath(QStringLiteral("backup/") + backups().first());
    QVERIFY2(backup.sOut.contains(backups().first()), qPrintable(backup.sOut));
    // The comment given on the command line must be in the [SAVE] group of the file, unchanged and
    // with its spaces.
    QCOMPARE(QSettings(sBackup, QSettings::IniFormat).value("SAVE/COMMENT").toString(),
             QStringLiteral("vor dem Umbau"));

    QCOMPARE(cli({"set", "192.168.0.50", "REMOTE_IP=192.168.0.99", "DESCRIPTION=Neu", "--yes"}).iCode, 0);
    QCOMPARE(readStored({"192.168.0.50"}).value("192.168.0.50").value("REMOTE_IP"), QStringLiteral("192.168.0.99"));

    const CliRun restore = cli({"restore", sBackup, "192.168.0.50", "--yes"});
    QCOMPARE(restore.iCode, 0);
    QVERIFY2(restore.sOut.contains(QStringLiteral("Server IP: 192.168.0.99 → 192.168.0.10")), qPrintable(restore.sOut));
    // Compares all parameters, so DESCRIPTION must be back as well, not just the REMOTE_IP named
    // in the output above.
    QCOMPARE(readStored({"192.168.0.50"}).value("192.168.0.50"), mapBefore);

    // The same type and versions, another MAC address: the backup is not this device's.
    const CliRun foreign = cli({"restore", sBackup, "192.168.0.51", "--yes"});
    QCOMPARE(foreign.iCode, 2);
    QVERIFY2(foreign.sOut.contains(QLatin1String("refused")) &&
                 foreign.sOut.contains(QLatin1String("MAC address 00:1A:2B:00:00:50")),
             qPrintable(foreign.sOut));
    // Covers the whole case: the set and the restore wrote to the first Wexford, and the refused
    // restore sent nothing to the second.
    QCOMPARE(written(site), QSet<QString>{"192.168.0.50"});
}

// One command for all devices of a type found by the search, with different outcomes side by side.
// A device that fails must not stop the others, and the summary must count each kind.
void TstFleetCli::fiftyDevicesAtOnce()
{
    // 48 that take the change, one that refuses it, one that never sends its configuration,
    // and a device of another type the command leaves alone.
    TestSite site;
    QVERIFY(startSite(site, R"({"defaults": {"mask": "255.255.255.0", "remoteIp": "192.168.0.10"},
        "generate": [{"count": 48, "type": "WXF", "ip": "192.168.0.100", "hw": "2", "sw": "1.05",
                      "description": "Box %n"}],
        "devices": [
            {"type": "WXF", "ip": "192.168.0.150", "hw": "2", "sw": "1.05", "behaviour": {"write": "refuse"}},
            {"type": "WXF", "ip": "192.168.0.151", "hw": "2", "sw": "1.05", "behaviour": {"config": "silent"}},
            {"type": "Calder", "ip": "192.168.0.21", "hw": "3", "sw": "010203ST"}]})"));
    QStringList lstTaking;
    for (int i = 100; i < 148; ++i)
        lstTaking << QStringLiteral("192.168.0.%1").arg(i);

    // The silent one costs (R + 1) read timeouts in each run: one retry is enough for the others.
    const QStringList lstSearch{"--from-search", "--type", "WXF", "--timeout", "300", "--retries", "1"};
    const CliRun run = cli(QStringList{"set", "REMOTE_IP=192.168.0.77", "--yes"} + lstSearch);
    // One device that fails is enough for exit code 1, even with 48 done.
    QCOMPARE(run.iCode, 1);
    QVERIFY2(run.sOut.contains(QLatin1String("48 done, 1 refused, 1 no answer")), qPrintable(run.sOut));
    // The total in the progress is 48 + 2 = 50, so the Calder was dropped by --type and is not
    // counted.
    QVERIFY2(run.sErr.contains(QLatin1String("/50] read")), qPrintable(run.sErr));
    const QStringList lstLines = run.sOut.split(QLatin1Char('\n'));
    // The dots are escaped and the address is tied to the start of the line, so just the result
    // line of this device can match, and it must appear exactly once.
    QVERIFY(lstLines.filter(QRegularExpression("^192\\.168\\.0\\.150 .* refused ")).size() == 1);
    QVERIFY(lstLines.filter(QRegularExpression("^192\\.168\\.0\\.151 .* no answer ")).size() == 1);
    QSet<QString> setWritten(lstTaking.cbegin(), lstTaking.cend());
    // The refusing device did receive the write and turned it down afterwards. The silent one is
    // missing from the set: its configuration never came, so nothing was sent to it.
    setWritten.insert(QStringLiteral("192.168.0.150"));
    QCOMPARE(written(site), setWritten);

    int iCode = 0;
    const QMap<QString, QMap<QString, QString>> mapAfter = readStored(lstSearch, &iCode);
    QCOMPARE(iCode, 1); // the silent one
    // The 48 that took the change and the one that refused it. The silent device has no entry in
    // the output.
    QCOMPARE(mapAfter.size(), 49);
    for (const QString& sIp : qAsConst(lstTaking))
        QCOMPARE(mapAfter.value(sIp).value("REMOTE_IP"), QStringLiteral("192.168.0.77"));
    QCOMPARE(mapAfter.value("192.168.0.150").value("REMOTE_IP"), QStringLiteral("192.168.0.10"));
}

void TstFleetCli::busyPort()
{
    TestSite site;
    QVERIFY(startSite(site, kPairSite));
    QUdpSocket socket;
    // Holds the port for itself alone until the socket goes out of scope at the end of the case,
    // which has the same effect as another running program.
    QVERIFY(socket.bind(QHostAddress::AnyIPv4, 9000, QUdpSocket::DontShareAddress));
    const CliRun run = cli({"set", "192.168.0.50", "REMOTE_IP=192.168.0.77", "--yes"});
    QCOMPARE(run.iCode, 1);
    QVERIFY2(run.sErr.contains(QLatin1String("UDP port 9000 is in use: another Lorimet or lorimet-cli is already "
                                             "running on this computer.")),
             qPrintable(run.sErr));
    QVERIFY(run.sOut.isEmpty());
    // No datagram at all, not even a request: without the port the program must stop before it
    // talks to a device.
    QCOMPARE(site.records().size(), 0);
}

void TstFleetCli::blockedBackupSendsNothing()
{
    // A file where the backup folder belongs: no automatic backup can be written, so no device
    // gets the change.
    TestSite site;
    QVERIFY(startSite(site, kPairSite));
    writeFile(filePath(QStringLiteral("backup")), QByteArray("in the way"));
    const CliRun run = cli({"set", "192.168.0.50", "192.168.0.51", "REMOTE_IP=192.168.0.77", "--yes"});
    QCOMPARE(run.iCode, 1);
    QVERIFY2(run.sOut.contains(QLatin1String("automatic backup")) && run.sOut.contains(QLatin1String("nothing sent")),
             qPrintable(run.sOut));
    // Both devices count as failed, not refused, because the obstacle lies on this computer and
    // not with them.
    QVERIFY2(run.sOut.contains(QLatin1String("0 done, 2 failed")), qPrintable(run.sOut));
    QCOMPARE(written(site), QSet<QString>());

    // Without automatic backups the same command writes both.
    writeFile(filePath(QStringLiteral("settings.ini")),
              QByteArray(kSettings).replace("DEBUG=1\n", "DEBUG=1\nAUTOBACKUP=false\n"));
    // The file still blocks the backup folder, so the different result comes from AUTOBACKUP=false
    // alone.
    const CliRun unguarded = cli({"set", "192.168.0.50", "192.168.0.51", "REMOTE_IP=192.168.0.77", "--yes"});
    QCOMPARE(unguarded.iCode, 0);
    QCOMPARE(written(site), (QSet<QString>{"192.168.0.50", "192.168.0.51"}));
}

void TstFleetCli::englishAndExportFolder()
{
    TestSite site;
    QVERIFY(startSite(site, kPairSite));
    // The English catalog's names and rule messages; the values stay as the devices keep them.
    const CliRun english = cli({"read", "192.168.0.50", "--lang", "en"});
    QCOMPARE(english.iCode, 0);
    // Checks both names, so that a table printed in two languages would fail too.
    QVERIFY2(english.sOut.contains(QLatin1String("IP address")) && !english.sOut.contains(QLatin1String("IP-Adresse")),
             qPrintable(english.sOut));
    const CliRun refused = cli({"set", "192.168.0.50", "REMOTE_IP=1.2.3", "--lang", "en", "--yes"});
    QCOMPARE(refused.iCode, 2);
    QVERIFY2(refused.sErr.contains(QLatin1String("Specified IP address is invalid!")), qPrintable(refused.sErr));

    // Several devices into a folder, one file each under the window's default name.
    const QString sFolder = filePath(QStringLiteral("exports"));
    // The folder does not exist yet and must be created. With several devices --out names a
    // folder, with one device a file.
    QCOMPARE(cli({"read", "192.168.0.50", "192.168.0.51", "--out", sFolder}).iCode, 0);
    const QStringList lstFiles = QDir(sFolder).entryList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name);
    QCOMPARE(lstFiles.size(), 2);
    // The default name ends with the MAC address without its colons: 00:1A:2B:00:00:50 becomes
    // 001A2B000050. The list is sorted by name, so this is the first of the two.
    QVERIFY2(lstFiles.first().endsWith(QLatin1String("001A2B000050.cfg")), qPrintable(lstFiles.join(' ')));
    QCOMPARE(written(site), QSet<QString>());
}

void TstFleetCli::applyRefusesBadFiles_data()
{
    QTest::addColumn<QStringList>("lstConfig"); // [CONFIG] of the file; "*" first keeps the whole export
    QTest::addColumn<int>("iCode");
    QTest::addColumn<QString>("sText");
    QTest::addColumn<bool>("bWritten");

    // One bad value stops the whole file: REMOTE_PORT=7100 alone would be accepted, as the last
    // row shows, but it must not be sent either.
    QTest::newRow("a port below 1024 beside a good value")
        << QStringList{"*", "LOCAL_PORT=80", "REMOTE_PORT=7100"} << 2 << "\"80\" is invalid" << false;
    // The list is empty, so the case removes [CONFIG] and puts nothing in its place.
    QTest::newRow("only [ID]") << QStringList() << 2 << "holds no value for a Wexford" << false;
    QTest::newRow("only unknown keys") << QStringList{"FOO=1", "BAR=2"} << 2 << "holds no value for a Wexford" << false;
    // A file need not be complete. The values it leaves out stay as they are in the device.
    QTest::newRow("one good value, the rest missing") << QStringList{"REMOTE_PORT=7100"} << 0 << "1 done" << true;
}

void TstFleetCli::applyRefusesBadFiles()
{
    QFETCH(QStringList, lstConfig);
    QFETCH(int, iCode);
    QFETCH(QString, sText);
    QFETCH(bool, bWritten);
    TestSite site;
    QVERIFY(startSite(site, kPairSite));
    const QString sFile = filePath(QStringLiteral("edited.cfg"));
    // Starts from a real export, so [ID] fits the device and only the edited [CONFIG] decides the
    // outcome.
    QCOMPARE(cli({"read", "192.168.0.50", "--out", sFile}).iCode, 0);
    {
        // The block ends the life of this QSettings, which writes the file at that point. The
        // program would otherwise read the file before the edits.
        QSettings file(sFile, QSettings::IniFormat);
        // value(0) gives an empty string for an empty list, so the row without entries takes the
        // other branch.
        if (lstConfig.value(0) == QLatin1String("*"))
            lstConfig.removeFirst();
        else
            file.remove(QStringLiteral("CONFIG"));
        // Splits at the first equals sign: "LOCAL_PORT=80" sets CONFIG/LOCAL_PORT to 80.
        for (const QString& sLine : qAsConst(lstConfig))
            file.setValue(QStringLiteral("CONFIG/") + sLine.section(QLatin1Char('='), 0, 0),
                          sLine.section(QLatin1Char('='), 1));
    }

    const CliRun run = cli({"apply", sFile, "192.168.0.50", "--yes"});
    QVERIFY2(run.sOut.contains(sText) || run.sErr.contains(sText), qPrintable(run.sOut + run.sErr));
    QCOMPARE(run.iCode, iCode);
    QCOMPARE(written(site), bWritten ? QSet<QString>{"192.168.0.50"} : QSet<QString>());
    if (iCode == 2)
        QVERIFY2(run.sErr.contains(QLatin1String("nothing was sent")), qPrintable(run.sErr));
    // 7100 is the value of the edited file, 7000 the one the device had before. An unchanged
    // device proves that nothing of a refused file got through.
    QCOMPARE(readStored({"192.168.0.50"}).value("192.168.0.50").value("REMOTE_PORT"),
             QString(bWritten ? "7100" : "7000"));
}

// baDevice is a piece of JSON put into the site's device entry. It has to begin with "ip", written
// just as in these rows, because the case cuts the address out at a fixed position.
void TstFleetCli::restoreChecksTheAddressRule_data()
{
    QTest::addColumn<QByteArray>("baDevice"); // 192.168.0.50 as it was when the backup was made
    QTest::addColumn<int>("iCode");
    QTest::addColumn<QString>("sText");
    QTest::addColumn<QString>("sMoved"); // the simulator's line when the device moved

    // The address another listed device has: refused, as set refuses it.
    QTest::newRow("address of another device")
        << QByteArray(R"("ip": "192.168.0.51")") << 2 << "192.168.0.51" << QString();
    // What a device once held it may hold again: only a warning.
    QTest::newRow("port below 1024") << QByteArray(R"("ip": "192.168.0.50", "localPort": 80)") << 0
                                     << "restored as the backup holds it" << QString();
    QTest::newRow("the reserved default address")
        << QByteArray(R"("ip": "192.168.0.199")") << 0 << "restored as the backup holds it"
        << "moved 192.168.0.50 192.168.0.199";
}

void TstFleetCli::restoreChecksTheAddressRule()
{
    QFETCH(QByteArray, baDevice);
    QFETCH(int, iCode);
    QFETCH(QString, sText);
    QFETCH(QString, sMoved);
    TestSite site;
    const QByteArray baBefore = R"({"defaults": {"mask": "255.255.255.0", "remoteIp": "192.168.0.10"}, "devices": [
        {"type": "WXF", )" + baDevice +
                                R"(, "hw": "2", "sw": "1.05", "description": "Halle 3",
         "mac": "00:1A:2B:00:00:50", "modules": ["INPUT_32x", "NONE", "NONE", "NONE"]}]})";
    QVERIFY(startSite(site, baBefore));
    const QString sIpBefore = QString::fromLatin1(baDevice.mid(7, baDevice.indexOf('"', 7) - 7));
    QCOMPARE(cli({"backup", sIpBefore}).iCode, 0);
    QCOMPARE(backups().size(), 1);
    const QString sBackup = filePath(QStringLiteral("backup/") + backups().first());

    QVERIFY(site.start(kPairSite));
    const CliRun run = cli({"restore", sBackup, "192.168.0.50", "--yes"});
    QVERIFY2(run.sErr.contains(sText), qPrintable(run.sOut + run.sErr));
    QCOMPARE(run.iCode, iCode);
    QCOMPARE(written(site), iCode == 0 ? QSet<QString>{"192.168.0.50"} : QSet<QString>());
    // Rows without a move leave sMoved empty. The line is waited for, as the simulator may report
    // it a little after the program has ended.
    if (!sMoved.isEmpty())
        QVERIFY(site.waitForLine(sMoved));
}

void TstFleetCli::refusedBackupsSendNothing_data()
{
    QTest::addColumn<QString>("sKind");
    QTest::addColumn<QString>("sText");
    QTest::newRow("another device's") << "foreign"
                                      << "MAC address 00:1A:2B:00:00:51";
    QTest::newRow("damaged") << "damaged"
                             << "checksum is wrong";
    QTest::newRow("another type") << "type"
                                  << "another device type";
    QTest::newRow("no configuration") << "empty"
                                      << "no valid device configuration";
}

// Makes a real backup, spoils or exchanges it as sKind says, and tries to restore it to
// 192.168.0.50. Each kind must be refused with its own reason before a write is sent.
void TstFleetCli::refusedBackupsSendNothing()
{
    QFETCH(QString, sKind);
    QFETCH(QString, sText);
    TestSite site;
    QVERIFY(startSite(site, kPairSite));
    // "foreign" takes the other Wexford, so type and versions fit and the MAC address does not.
    // "type" takes the Calder. The other two kinds start from the right device's backup and change
    // the file.
    const QString sSource = sKind == QLatin1String("foreign") ? "192.168.0.51"
                            : sKind == QLatin1String("type")  ? "192.168.0.21"
                                                              : "192.168.0.50";
    QCOMPARE(cli({"backup", sSource}).iCode, 0);
    const QString sBackup = filePath(QStringLiteral("backup/") + backups().value(0));
    if (sKind == QLatin1String("damaged")) {
        BackupFile backup = BackupFile::read(sBackup);
        // Byte 30 is changed below, so the data must reach that far.
        QVERIFY(backup.m_baBinary.size() > 40);
        // Flips a single bit, the smallest damage there is. The length stays the same, so the
        // checksum has to reveal it.
        backup.m_baBinary[30] = char(backup.m_baBinary.at(30) ^ 0x01);
        QFile::remove(sBackup);
        QVERIFY(backup.save(sBackup).ok());
    } else if (sKind == QLatin1String("empty")) {
        // Overwrites the backup with a [SAVE] group alone. It is still a readable ini file, but
        // has no configuration in it.
        writeFile(sBackup, "[SAVE]\nMODE=1\n");
    }

    const CliRun run = cli({"restore", sBackup, "192.168.0.50", "--yes"});
    QVERIFY2(run.sOut.contains(QLatin1String("refused")) && run.sOut.contains(sText), qPrintable(run.sOut));
    QVERIFY2(run.sErr.contains(QLatin1String("nothing was sent")), qPrintable(run.sErr));
    QCOMPARE(run.iCode, 2);
    QCOMPARE(written(site), QSet<QString>());
}

// Each row has one bad value in [CONNECT], for which the default must stand in. The bounds show
// which value was used: for a set it is 17000 ms with an ACK_TIMEOUT of 5000, and 14000 ms, 3000
// less, where the RECONNECT row sets a valid 2000.
void TstFleetCli::settingsOutOfRange_data()
{
    QTest::addColumn<QByteArray>("baConnect");   // the CONNECT group
    QTest::addColumn<QByteArray>("baBehaviour"); // of 192.168.0.50
    QTest::addColumn<QString>("sCommand");       // read or set
    QTest::addColumn<int>("iCode");
    QTest::addColumn<QString>("sResult");
    QTest::addColumn<QString>("sComplaint");
    QTest::addColumn<QString>("sBound"); // in --help, with the default standing in

    // -5 is below the lowest valid value, 100. The device never acknowledges, so the run has to
    // end by itself after the 5000 ms that stand in.
    QTest::newRow("ACK_TIMEOUT=-5, no acknowledgement")
        << QByteArray("ACK_TIMEOUT=-5\nRECONNECT=100\n") << QByteArray(R"({"write": "silent"})") << "set" << 1
        << " no answer "
        << "CONNECT/ACK_TIMEOUT=-5 liegt außerhalb des gültigen Bereichs (100 bis 600000), verwendet wird 5000."
        << "and (R + 1) x READ_TIMEOUT ms (here 17000 ms)";
    QTest::newRow("READ_TIMEOUT=-1, no configuration")
        << QByteArray("READ_TIMEOUT=-1\n") << QByteArray(R"({"config": "silent"})") << "read" << 1 << " no answer "
        << "CONNECT/READ_TIMEOUT=-1 liegt außerhalb"
        << "READ_TIMEOUT) ms (here 17180 ms)";
    QTest::newRow("RECONNECT=-1") << QByteArray("RECONNECT=-1\nACK_TIMEOUT=2000\n") << QByteArray("{}") << "set" << 0
                                  << " done "
                                  << "CONNECT/RECONNECT=-1 liegt außerhalb"
                                  << "(here 14000 ms)";
    // Read as 0 before: every write "no answer", though the device stored it.
    QTest::newRow("ACK_TIMEOUT not a number")
        << QByteArray("ACK_TIMEOUT=abc\nRECONNECT=100\n") << QByteArray("{}") << "set" << 0 << " done "
        << "CONNECT/ACK_TIMEOUT=abc liegt außerhalb"
        << "(here 17000 ms)";
    // The number does not fit into 32 bits. The complaint must show it as it stands in the file,
    // not as a cut-off value, and the read must work with the default.
    QTest::newRow("READ_TIMEOUT overflowing")
        << QByteArray("READ_TIMEOUT=99999999999\n") << QByteArray("{}") << "read" << 0 << " done "
        << "CONNECT/READ_TIMEOUT=99999999999 liegt außerhalb"
        << "(here 17180 ms)";
}

// Runs one command with the bad setting and checks that it still ends as the device's behaviour
// demands, that the complaint appears once in the errors and once in the log, and that --help
// works out its time bound from the default.
void TstFleetCli::settingsOutOfRange()
{
    QFETCH(QByteArray, baConnect);
    QFETCH(QByteArray, baBehaviour);
    QFETCH(QString, sCommand);
    QFETCH(int, iCode);
    QFETCH(QString, sResult);
    QFETCH(QString, sComplaint);
    QFETCH(QString, sBound);
    // Replaces kSettings completely, so that the tested group is the only [CONNECT]. DEBUG=1 stays
    // because the log is checked below.
    writeFile(filePath(QStringLiteral("settings.ini")), "[APPLICATION]\nDEBUG=1\n[CONNECT]\n" + baConnect);
    TestSite site;
    // Only the first Wexford has the description "Halle 3", so the behaviour goes to that device
    // alone. "{}" leaves it answering normally.
    QVERIFY(startSite(site,
                      QByteArray(kPairSite).replace(R"("description": "Halle 3",)",
                                                    R"("description": "Halle 3", "behaviour": )" + baBehaviour + ",")));
    QStringList lstArgs = sCommand == QLatin1String("set")
                              ? QStringList{"set", "192.168.0.50", "REMOTE_IP=192.168.0.77", "--yes"}
                              : QStringList{"read", "192.168.0.50"};
    // A silent device is not asked again: the case is about the setting, the bound is --help's.
    if (iCode == 1)
        lstArgs << QStringLiteral("--retries") << QStringLiteral("0");
    const CliRun run = cli(lstArgs);
    QCOMPARE(run.iCode, iCode);
    QVERIFY2((run.sOut + run.sErr).contains(sResult), qPrintable(run.sOut + run.sErr));
    // Exactly one complaint: the bad value is reported once per run, and the settings that are
    // valid or left out are not reported at all.
    QCOMPARE(run.sErr.count(QStringLiteral("liegt außerhalb")), 1);
    QVERIFY2(run.sErr.contains(QStringLiteral("settings.ini: ") + sComplaint), qPrintable(run.sErr));
    // Counted before the --help run, which reads the same settings.ini.
    QCOMPARE(logText().count(QLatin1String(">>ERR: settings.ini: ")), 1);
    const CliRun help = cli({"--help"});
    QVERIFY2(help.sOut.contains(QLatin1String("Time bound")) && help.sOut.contains(sBound), qPrintable(help.sOut));
}

// Drives the program through its failures with --lang en and searches all output for German. The
// files for the last three runs are prepared first, while the devices they come from still hold
// their original values.
void TstFleetCli::englishHasNoGerman()
{
    // Every failure outcome, and the notes of a done one, in English; the descriptions are English too.
    // The slow devices answer a configuration request after 2.5 s: in time for the first read
    // (4 s), too late for the 1.2 s of reconnection after a write.
    writeFile(filePath(QStringLiteral("settings.ini")),
              "[SEARCH]\nPING_PERIOD=0\n[CONNECT]\nREAD_TIMEOUT=4000\nACK_TIMEOUT=3000\nRECONNECT=200\n"
              "MAX_RECONNECT=5\n");
    TestSite site;
    QVERIFY(startSite(site, R"({"defaults": {"mask": "255.255.255.0", "remoteIp": "192.168.0.10"}, "devices": [
        {"type": "WXF", "ip": "192.168.0.60", "hw": "2", "sw": "1.05", "description": "Silent",
         "behaviour": {"config": "silent"}},
        {"type": "WXF", "ip": "192.168.0.61", "hw": "2", "sw": "1.05", "description": "Damaged",
         "behaviour": {"config": "wrongChecksum"}},
        {"type": "WXF", "ip": "192.168.0.62", "hw": "2", "sw": "1.05", "description": "No ack",
         "mac": "00:1A:2B:00:00:62", "behaviour": {"write": "silent"}},
        {"type": "WXF", "ip": "192.168.0.63", "hw": "2", "sw": "1.05", "description": "Refusing",
         "mac": "00:1A:2B:00:00:63", "behaviour": {"write": "refuse"}},
        {"type": "WXF", "ip": "192.168.0.64", "hw": "2", "sw": "1.05", "description": "New firmware",
         "behaviour": {"firmwareAfterWrite": "393939"}},
        {"type": "WXF", "ip": "192.168.0.65", "hw": "2", "sw": "1.05", "description": "Slow",
         "behaviour": {"configDelayMs": 2500}},
        {"type": "WXF", "ip": "192.168.0.66", "hw": "2", "sw": "1.05", "description": "Slow mover",
         "behaviour": {"configDelayMs": 2500}},
        {"type": "BRV", "ip": "192.168.0.23", "hw": "1", "sw": "020100MD", "description": "Locked", "readOnly": true},
        {"type": "ZIZ", "ip": "192.168.0.31", "hw": "1", "sw": "2.00", "description": "Desk", "deviceAddress": 3},
        {"type": "WXF", "ip": "192.168.0.199", "hw": "2", "sw": "1.05", "description": "Factory",
         "behaviour": {"defaultIpSwitch": true}}]})"));
    // An export of the ZIZ device. It is applied to a Wexford below, to get the refusal for a
    // wrong type.
    const QString sKestrel = filePath(QStringLiteral("kestrel.cfg"));
    QCOMPARE(cli({"read", "192.168.0.31", "--out", sKestrel, "--lang", "en"}).iCode, 0);
    const QString sPartial = filePath(QStringLiteral("partial.cfg"));
    QCOMPARE(cli({"read", "192.168.0.64", "--out", sPartial, "--lang", "en"}).iCode, 0);
    {
        QSettings file(sPartial, QSettings::IniFormat);
        // Leaves one value in the file, port 80, which is below the allowed 1024. Applying it must
        // give the message for an invalid value.
        file.remove(QStringLiteral("CONFIG"));
        file.setValue(QStringLiteral("CONFIG/REMOTE_PORT"), QStringLiteral("80"));
    }
    QCOMPARE(cli({"backup", "192.168.0.62", "--lang", "en"}).iCode, 0);
    const QString sBackup = filePath(QStringLiteral("backup/") + backups().value(0));

    const QList<QStringList> lstRuns{
        {"read", "192.168.0.60", "192.168.0.61", "192.168.0.70", "--timeout", "200"},
        {"set", "192.168.0.62", "192.168.0.63", "192.168.0.64", "192.168.0.65", "192.168.0.23", "192.168.0.31",
         "DESCRIPTION=New", "--yes"},
        {"set", "192.168.0.66", "LOCAL_IP=192.168.0.80", "--yes"},
        {"set", "192.168.0.199", "LOCAL_IP=192.168.0.81", "--yes"},
        {"set", "192.168.0.62", "REMOTE_IP=1.2.3", "LOCAL_PORT=80", "LOCAL_IP=192.168.0.199", "--yes"},
        {"apply", sKestrel, "192.168.0.62", "--yes"},
        {"apply", sPartial, "192.168.0.64", "--yes"},
        {"restore", sBackup, "192.168.0.63", "--yes"},
    };
    // An umlaut or ß counts anywhere, the listed words only as whole words. Without the word
    // boundaries "der" would be found in "under" and "ist" in "list". The test devices have
    // English descriptions, so a match can only come from the program's texts.
    const QRegularExpression german(QStringLiteral(
        "[äöüÄÖÜß]|\\b(Gerät|Geräte|Gerätes|Fehler|nicht|wird|wurde|Bitte|Sie|ist|und|der|die|das|Die|Das|Der|"
        "Konfiguration|Konfigurationsdatei|Datei|Verbindung|abgebrochen|abgelehnt|Zeit|Vorher|Jetzt|Hinweis|"
        "Adresse|bereits|ungültig|geändert|folgendes|vorgegebenen|Firmwareversion|schreibgeschützt)\\b"));
    QStringList lstOutcomes;
    QStringList lstGerman; // every line with a German word, of every run
    for (const QStringList& lstArgs : lstRuns) {
        // The silent devices cost (R + 1) read timeouts per run: one retry is enough for the others.
        const CliRun run = cli(lstArgs + QStringList{"--lang", "en", "--retries", "1"});
        // The exit codes differ from run to run and are not compared. This only makes sure that
        // the program ended normally.
        QVERIFY2(run.iCode >= 0, qPrintable(lstArgs.join(' ')));
        const QString sAll = run.sOut + run.sErr;
        for (const QString& sLine : sAll.split(QLatin1Char('\n'))) {
            if (german.match(sLine).hasMatch())
                lstGerman << lstArgs.value(0) + QStringLiteral(": ") + sLine;
        }
        lstOutcomes << sAll;
    }
    // Checked after the loop, so that one failure lists the German lines of all runs together.
    QVERIFY2(lstGerman.isEmpty(), qPrintable(lstGerman.join(QLatin1Char('\n'))));
    // The runs met what they were meant to.
    const QString sAll = lstOutcomes.join(QLatin1Char('\n'));
    // Guards against an empty success: output without German proves little if a failure never came
    // up. The texts are searched in all runs together, as it does not matter which run printed
    // them.
    for (const char* pText :
         {"no answer", "refused", "failed", "Firmware version changed", "Device does not reply within specified time",
          "is out of range", "dip-switch", "press both buttons"})
        QVERIFY2(sAll.contains(QLatin1String(pText)), pText);
}

// Supplies main() with the application object the window needs. The .moc file has to be included
// below because the class with Q_OBJECT is declared in this .cpp file and not in a header.
QTEST_MAIN(TstFleetCli)
#include "tst_fleetcli.moc"

// Configuration files and backups as a technician makes them, against the simulated site:
// read, Exportieren, Importieren, Sicherung anlegen, with the files on disk in between.
#include "lorimet.h"
#include "scriptedprompt.h"
#include "testsite.h"
#include "windowtest.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

namespace {
// The helpers below open the files with QSettings objects of their own, so what is on disk is
// checked apart from what the window shows. Where an import's effect on the table matters, the
// rows kept after reading the device are the reference, and only rows with an accepted new value
// may differ. Prompts are scripted: answers go into m_pPrompt->lstTexts before a click, and
// lstRecords tells afterwards what was asked, so old records must be cleared before an action
// whose prompts are compared. The backup cases look at the files in the backup folder and at when
// the restore button shows.
const QByteArray kSettings = "[APPLICATION]\nDEBUG=1\nBACKUP=true\n"
                             "[SEARCH]\nPING_ACTIVE=false\nLIMITED_BROADCASTS=true\n[CONNECT]\nREAD_TIMEOUT=800\n";

// "name|value|colour", " (off)" appended for a disabled row.
QStringList tableRows(QTreeWidget* pTree)
{
    QStringList lstRows;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pRow = pTree->topLevelItem(i);
        // A row whose colour was never set gives the default brush, which is black, so it reads
        // "#000000" just like one set to black, for example "Port|5000|#000000".
        lstRows << pRow->text(0) + QLatin1Char('|') + pRow->text(1) + QLatin1Char('|') +
                       pRow->foreground(1).color().name() + (pRow->isDisabled() ? QStringLiteral(" (off)") : QString());
    }
    return lstRows;
}

// Short keys of the table's rows, as the files name them.
QStringList shortKeys(QTreeWidget* pTree)
{
    QStringList lstKeys;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i)
        lstKeys << pTree->topLevelItem(i)->data(0, Qt::UserRole).toString().mid(3);
    // Sorted like the result of groupKeys(), so that the two lists can be compared whatever the
    // order of the rows.
    lstKeys.sort();
    return lstKeys;
}

// Lists only the keys directly in the group, sorted for comparison.
QStringList groupKeys(const QString& sPath, const QString& sGroup)
{
    QSettings settings(sPath, QSettings::IniFormat);
    settings.beginGroup(sGroup);
    QStringList lstKeys = settings.childKeys();
    lstKeys.sort();
    return lstKeys;
}

// A null value removes the key, while an empty but non-null one would be written. The change
// reaches the disk when the local QSettings object is destroyed, thus before the function returns
// and the next import starts.
void setFileValue(const QString& sPath, const QString& sKey, const QString& sValue)
{
    QSettings settings(sPath, QSettings::IniFormat);
    if (sValue.isNull())
        settings.remove(sKey);
    else
        settings.setValue(sKey, sValue);
}

// A missing key gives an empty string, so a comparison with a non-empty value also proves that the
// key exists.
QString fileValue(const QString& sPath, const QString& sKey)
{
    return QSettings(sPath, QSettings::IniFormat).value(sKey).toString();
}

// The checksum as the devices form it: the sum of the bytes after the first ':' up to the checksum.
int checksumOf(const QByteArray& baConfig)
{
    int iSum = 0;
    // In a 128-byte datagram starting with "(CF:" the colon is at 3, so bytes 4 to 124 are summed,
    // leaving out the checksum at 125 and 126 and the last byte. These 121 bytes add up to 30855
    // at most, which fits the two checksum bytes. The cast matters because char may be signed and
    // bytes from 0x80 up would then count as negative.
    for (int i = baConfig.indexOf(':') + 1; i <= baConfig.size() - 4; ++i)
        iSum += quint8(baConfig.at(i));
    return iSum;
}

// The first device writes the file and the others load it. Each of them differs in one thing more:
// .51 in software, .52 also in hardware, .53 also in type. This shows the order of the checks, as
// the message names the type before the hardware and the hardware before the software.
const QByteArray kIdentitySite = R"({"defaults": {"mask": "255.255.255.0"}, "devices": [
    {"type": "WXF", "ip": "192.168.0.50", "hw": "2", "sw": "1.05", "mac": "00:1A:2B:00:00:50"},
    {"type": "WXF", "ip": "192.168.0.51", "hw": "2", "sw": "1.06", "mac": "00:1A:2B:00:00:51"},
    {"type": "WXF", "ip": "192.168.0.52", "hw": "3", "sw": "1.06", "mac": "00:1A:2B:00:00:52"},
    {"type": "Calder", "ip": "192.168.0.53", "hw": "3", "sw": "010203ST", "mac": "00:1A:2B:00:00:53"}]})";
} // namespace

// The window, the prompt and helpers such as readConfig() and selectDevice() are inherited from
// WindowTest. Each case starts a TestSite of its own.
class TstFilesWorkflow : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTripEachFamily_data();
    void roundTripEachFamily();
    void identityChecks_data();
    void identityChecks();
    void incompleteFile();
    void valuesTheDeviceCannotTake();
    void exportKeepsOtherKeys();
    void manualBackup();
    void backupsStayHiddenWithoutTheSetting();
    void foldersInTheWay();

private:
    // Uses kSettings unless a case passes other settings, as backupsStayHiddenWithoutTheSetting()
    // does.
    bool openSite(TestSite& site, const QByteArray& baSite, const QString& sIp,
                  const QByteArray& baSettings = kSettings)
    {
        return openDevice(site, baSite, sIp, baSettings);
    }
    bool exportTo(const QString& sPath);
    void importFrom(const QString& sPath);
    QTreeWidget* table() const { return widget<QTreeWidget>("twConfig"); }
    QStringList backups() const
    {
        // Hidden files are included, so a backup cannot go uncounted for being hidden. With no
        // backup folder the list is empty.
        return QDir(filePath(QStringLiteral("backup"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

void TstFilesWorkflow::initTestCase()
{
    initSite();
}

void TstFilesWorkflow::init()
{
    initFolder();
}

void TstFilesWorkflow::cleanup()
{
    cleanFolder();
    // Runs after each case, so a wait cursor that some step set and did not restore fails the case
    // that left it.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

bool TstFilesWorkflow::exportTo(const QString& sPath)
{
    // The records are emptied so that promptKinds() afterwards names only the prompts of this one
    // export.
    m_pPrompt->lstRecords.clear();
    m_pPrompt->lstTexts = QStringList{sPath};
    widget<QPushButton>("pbSave")->click();
    // Tells only that the file is there. If it existed before, as in exportKeepsOtherKeys(), the
    // caller must look at the contents to know that it was written.
    return QFileInfo::exists(sPath);
}

void TstFilesWorkflow::importFrom(const QString& sPath)
{
    // Answers the file dialog with the given path. There is no result to return: callers look at
    // the prompts and the table.
    m_pPrompt->lstRecords.clear();
    m_pPrompt->lstTexts = QStringList{sPath};
    widget<QPushButton>("pbLoad")->click();
}

void TstFilesWorkflow::roundTripEachFamily_data()
{
    QTest::addColumn<QString>("sIp");
    QTest::addColumn<QStringList>("lstId");     // ID keys of the file
    QTest::addColumn<QStringList>("lstStored"); // some CONFIG entries in stored form
    const QStringList lstId{"DEVICE_TYPE", "HW_VERSION", "SW_VERSION"};
    // Files of the gateway rows carry the hardware address in the ID group as well.
    const QStringList lstGateway{"DEVICE_TYPE", "HW_ADDRESS", "HW_VERSION", "SW_VERSION"};
    // The description keeps its non-breaking space in the file; it is not turned into a plain one.
    QTest::newRow("Calder") << "192.168.0.21" << lstId
                            << QStringList{"DESCRIPTION=Kreuzschiene\u00a0Regie", "MAC_ADDRESS=00:1A:2B:10:00:21"};
    QTest::newRow("Dunmore") << "192.168.0.22" << lstId << QStringList{"LOCAL_IP=192.168.0.22", "REMOTE_PORT=7000"};
    QTest::newRow("Brevik, read-only") << "192.168.0.23" << lstId << QStringList{"REMOTE_IP=192.168.0.10"};
    QTest::newRow("Kestrel") << "192.168.0.31" << lstId
                             << QStringList{"REDUNDANCY_IP=0.0.0.0", "ALARM_INDICATION=GONG", "JOYSTICK_MODE=DIGITAL",
                                            "DEVICE_ADDRESS=3"};
    QTest::newRow("Merlin") << "192.168.0.32" << lstId
                            << QStringList{"PROTOCOL=SERIAL_MASTER", "UART_BAUDRATE=9600", "UART_PARAMETER=7E1",
                                           "JOYSTICK_MODE=PROPORTIONAL", "ALARM_INDICATION=BEEPER"};
    QTest::newRow("Quay hardware 6") << "192.168.0.41" << lstGateway
                                     << QStringList{"PROTOCOL=ASHGROVE", "UART_PARAMETER=8N1"};
    QTest::newRow("Quay hardware 7") << "192.168.0.42" << lstGateway
                                     << QStringList{"PROTOCOL=ORBEC", "UART_BAUDRATE=307200",
                                                    "REDUNDANCY_IP=192.168.0.12"};
    QTest::newRow("Wexford") << "192.168.0.199" << lstId
                             << QStringList{"REDUNDANCY_IP=0.0.0.0", "MODULE_1=INPUT_32x", "MODULE_3=NONE"};
}

void TstFilesWorkflow::roundTripEachFamily()
{
    QFETCH(QString, sIp);
    QFETCH(QStringList, lstId);
    QFETCH(QStringList, lstStored);
    TestSite site;
    QVERIFY(openSite(site, "demo.json", sIp));
    QVERIFY(readConfig());
    // Taken before any import; every later state of the table is measured against these rows.
    const QStringList lstRead = tableRows(table());
    // Whether the device is write-protected is read from the import button, not from the row's
    // name.
    const bool bReadOnly = !widget<QPushButton>("pbLoad")->isEnabled();
    m_pPrompt->lstRecords.clear();

    const QString sPath = filePath(QStringLiteral("config/device.cfg"));
    QVERIFY(exportTo(sPath));
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("save")});
    const ScriptedPrompt::Record save = m_pPrompt->lstRecords.at(0);
    QCOMPARE(save.sTitle, QStringLiteral("Gerätekonfiguration speichern unter"));
    // The proposed name joins hardware version, software version and the MAC address without
    // colons. For the Calder row the last part is 001A2B100021.
    const QString sMac = fileValue(sPath, QStringLiteral("CONFIG/MAC_ADDRESS")).remove(QLatin1Char(':'));
    QCOMPARE(save.sText, QStringLiteral("./config/%1_%2_%3")
                             .arg(fileValue(sPath, QStringLiteral("ID/HW_VERSION")),
                                  fileValue(sPath, QStringLiteral("ID/SW_VERSION")), sMac));
    QVERIFY(QFileInfo(filePath(QStringLiteral("config"))).isDir());

    // The file: device identity without address and description, one entry per row in stored form.
    QCOMPARE(groupKeys(sPath, QStringLiteral("ID")), lstId);
    // Equal key lists mean that no row is missing from the file and that no key was written
    // without a row.
    QCOMPARE(groupKeys(sPath, QStringLiteral("CONFIG")), shortKeys(table()));
    for (const QString& sEntry : lstStored) {
        const QString sKey = sEntry.section(QLatin1Char('='), 0, 0);
        // The value is all that follows the first equals sign, so a value may contain further
        // ones.
        QCOMPARE(fileValue(sPath, QStringLiteral("CONFIG/") + sKey), sEntry.section(QLatin1Char('='), 1));
    }
    const QDateTime dtSaved =
        QDateTime::fromString(fileValue(sPath, QStringLiteral("SAVE/DTIME")), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    QVERIFY(qAbs(dtSaved.secsTo(QDateTime::currentDateTime())) < 60);

    if (bReadOnly) {
        // Export stays open for a write-protected device; import does not.
        QVERIFY(widget<QPushButton>("pbSave")->isEnabled());
        return;
    }

    // The same file back: the table as read, nothing to say.
    importFrom(sPath);
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("open")});
    QCOMPARE(m_pPrompt->lstRecords.at(0).sTitle, QStringLiteral("Gerätekonfiguration laden"));
    QCOMPARE(m_pPrompt->lstRecords.at(0).sText, QStringLiteral("./config"));
    // The comparison covers colours and disabled rows as well as values.
    QCOMPARE(tableRows(table()), lstRead);

    // A changed value is taken (shown black, as every imported row); the MAC address is the device's
    // whatever the file says.
    setFileValue(sPath, QStringLiteral("CONFIG/LOCAL_PORT"), QStringLiteral("5000"));
    setFileValue(sPath, QStringLiteral("CONFIG/MAC_ADDRESS"), QStringLiteral("02:00:00:00:00:01"));
    // Fixed values stay the device's too; on devices without module slots the key is no parameter at all.
    setFileValue(sPath, QStringLiteral("CONFIG/MODULE_1"), QStringLiteral("OUTPUT_8x"));
    importFrom(sPath);
    // Only the file dialog came up: the foreign MAC address and module value are passed over
    // without a message.
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("open")});
    QStringList lstExpected = lstRead;
    for (QString& sRow : lstExpected) {
        // Matching from the start of the row keeps "Server Port|" out, which also contains
        // "Port|".
        if (sRow.startsWith(QLatin1String("Port|")))
            sRow = QStringLiteral("Port|5000|#000000");
    }
    QCOMPARE(tableRows(table()), lstExpected);

    // What the import put into the table is what the next export writes.
    QVERIFY(exportTo(filePath(QStringLiteral("again.cfg"))));
    QCOMPARE(fileValue(filePath(QStringLiteral("again.cfg")), QStringLiteral("CONFIG/LOCAL_PORT")),
             QStringLiteral("5000"));
    // Some of these entries are the MAC address and MODULE_1, so this also proves that the values
    // changed in the file did not slip through the import into the next export.
    for (const QString& sEntry : lstStored) {
        const QString sKey = sEntry.section(QLatin1Char('='), 0, 0);
        QCOMPARE(fileValue(filePath(QStringLiteral("again.cfg")), QStringLiteral("CONFIG/") + sKey),
                 sEntry.section(QLatin1Char('='), 1));
    }
}

void TstFilesWorkflow::identityChecks_data()
{
    // The device that loads the file; the file itself always comes from 192.168.0.50.
    QTest::addColumn<QString>("sIp");
    QTest::addColumn<QString>("sText");
    // Endings of consecutive log lines; a %1 in the first one stands for the file's path.
    QTest::addColumn<QStringList>("lstLog");
    const QString sHead = QStringLiteral("Die Konfigurationsdatei konnte nicht geladen werden:\n\n");
    // Type and hardware differ here: the type is named.
    QTest::newRow("other type") << "192.168.0.53"
                                << sHead + "Der Gerätetyp stimmt nicht überein!\n\nGerät:\tCalder\nDatei:\tWexford"
                                << QStringList{">>ERR: error reading config file \"%1\"!"};
    // Hardware and software differ here: the hardware is named.
    QTest::newRow("other hardware") << "192.168.0.52"
                                    << sHead +
                                           "Die Hardwareversion stimmt nicht überein!\n\nGerät:\tWXF.3\nDatei:\tWXF.2"
                                    << QStringList{">>ERR: config file hardware version does not match to device!",
                                                   "device = WXF.3, file = WXF.2"};
    QTest::newRow("other software") << "192.168.0.51"
                                    << sHead + "Die Softwareversion stimmt nicht überein!\n\nGerät:\t1.06\nDatei:\t1.05"
                                    << QStringList{">>ERR: config file software version does not match to device!",
                                                   "device = 1.06, file = 1.05"};
}

void TstFilesWorkflow::identityChecks()
{
    QFETCH(QString, sIp);
    QFETCH(QString, sText);
    QFETCH(QStringList, lstLog);
    TestSite site;
    QVERIFY(openSite(site, kIdentitySite, QStringLiteral("192.168.0.50")));
    QVERIFY(readConfig());
    const QString sPath = filePath(QStringLiteral("config/wexford.cfg"));
    QVERIFY(exportTo(sPath));
    // Leaves the first device, so that another one can be selected and read.
    widget<QPushButton>("pbAbort")->click();

    QVERIFY(selectDevice(sIp));
    QVERIFY(readConfig());
    const QStringList lstRead = tableRows(table());
    importFrom(sPath);
    QCOMPARE(promptKinds(), QStringList({QStringLiteral("open"), QStringLiteral("critical")}));
    QCOMPARE(m_pPrompt->lstRecords.at(1).sTitle, QStringLiteral("Fehler"));
    QCOMPARE(m_pPrompt->lstRecords.at(1).sText, sText);
    // The log lines, one after the other.
    const QStringList lstLines = logText().split(QLatin1Char('\n'));
    QString sFirst = lstLog.at(0);
    if (sFirst.contains(QLatin1String("%1")))
        sFirst = sFirst.arg(sPath);
    int iFirst = -1;
    for (int i = 0; i < lstLines.size() && iFirst < 0; ++i) {
        // Only the end of the line is compared, so anything the log puts before the message does
        // not matter; trimming removes a trailing line break character.
        if (lstLines.at(i).trimmed().endsWith(sFirst))
            iFirst = i;
    }
    QVERIFY2(iFirst >= 0, qPrintable(logText()));
    // The further texts must follow directly on the line found. Past the end of the log, value()
    // gives an empty line, so the check fails instead of reading outside the list.
    for (int i = 1; i < lstLog.size(); ++i)
        QVERIFY2(lstLines.value(iFirst + i).trimmed().endsWith(lstLog.at(i)), qPrintable(logText()));
    // The table is untouched.
    QCOMPARE(tableRows(table()), lstRead);
}

void TstFilesWorkflow::incompleteFile()
{
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.31")));
    QVERIFY(readConfig());
    const QStringList lstRead = tableRows(table());
    const QString sPath = filePath(QStringLiteral("config/kestrel.cfg"));
    QVERIFY(exportTo(sPath));
    // A null string takes the key out of the file; an empty value would be a different case.
    setFileValue(sPath, QStringLiteral("CONFIG/LOCAL_IP"), QString());
    setFileValue(sPath, QStringLiteral("CONFIG/REDUNDANCY_IP"), QString());
    // Typed with a plain space, but expected in the table with a non-breaking one.
    setFileValue(sPath, QStringLiteral("CONFIG/DESCRIPTION"), QStringLiteral("Pult Nord"));

    importFrom(sPath);
    // One message for all missing values, after the table was rebuilt.
    QCOMPARE(promptKinds(), QStringList({QStringLiteral("open"), QStringLiteral("critical")}));
    QCOMPARE(m_pPrompt->lstRecords.at(1).sText,
             QStringLiteral("Die Konfigurationsdatei ist unvollständig:\n\nEs konnten nicht alle Parameterwerte "
                            "geladen werden!"));
    QStringList lstExpected = lstRead;
    for (QString& sRow : lstExpected) {
        if (sRow.startsWith(QLatin1String("Beschreibung|")))
            sRow = QStringLiteral("Beschreibung|Pult\u00a0Nord|#000000");
    }
    // The missing ones show the device's values: its address, its switched-off redundancy server.
    QCOMPARE(tableRows(table()), lstExpected);
    // The expected rows were copied from the table itself; these two checks pin the actual texts
    // of the rows whose keys were removed.
    QVERIFY(lstExpected.contains(QStringLiteral("IP-Adresse|192.168.0.31|#000000")));
    QVERIFY(lstExpected.contains(QStringLiteral("Redundanz IP|0.0.0.0 (deaktiviert)|#000000")));
}

void TstFilesWorkflow::valuesTheDeviceCannotTake()
{
    // A hand-edited file, or one of a twin device: the values the editors would refuse stay the device's.
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.32")));
    QVERIFY(readConfig());
    const QStringList lstRead = tableRows(table());
    const QString sPath = filePath(QStringLiteral("config/merlin.cfg"));
    QVERIFY(exportTo(sPath));
    setFileValue(sPath, QStringLiteral("CONFIG/LOCAL_IP"), QStringLiteral("192.168.0.31")); // another device's
    setFileValue(sPath, QStringLiteral("CONFIG/LOCAL_PORT"), QStringLiteral("80"));
    setFileValue(sPath, QStringLiteral("CONFIG/PROTOCOL"), QStringLiteral("CARRIER_PIGEON"));
    // The one acceptable value: it must be imported although three others are refused.
    setFileValue(sPath, QStringLiteral("CONFIG/REMOTE_PORT"), QStringLiteral("7001"));

    importFrom(sPath);
    // A single message lists all three refused values, each with the text found in the file.
    QCOMPARE(promptKinds(), QStringList({QStringLiteral("open"), QStringLiteral("critical")}));
    QCOMPARE(m_pPrompt->lstRecords.at(1).sText,
             QStringLiteral("Die Konfigurationsdatei enthält ungültige Werte.\nFür diese Parameter bleiben die Werte "
                            "des Gerätes:\n\nIP-Adresse:\t\"192.168.0.31\"\nPort:\t\"80\"\nProtokoll:\t"
                            "\"CARRIER_PIGEON\""));
    QStringList lstExpected = lstRead;
    for (QString& sRow : lstExpected) {
        if (sRow.startsWith(QLatin1String("Server Port|")))
            sRow = QStringLiteral("Server Port|7001|#000000");
    }
    QCOMPARE(tableRows(table()), lstExpected);
    // Besides the common message, the log names the refused value with its key.
    QVERIFY(logText().contains(QLatin1String(">>ERR: config file value \"80\" of LOCAL_PORT is invalid!")));
}

void TstFilesWorkflow::exportKeepsOtherKeys()
{
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.41")));
    QVERIFY(readConfig());
    const QString sPath = filePath(QStringLiteral("shared.cfg"));
    // LOCAL_PORT=1 is there to be overwritten: the 4000 found later shows that the export really
    // wrote into this file, while the three foreign entries stay.
    writeFile(sPath, "[CONFIG]\nNOTE=Schrank 4\nLOCAL_PORT=1\n[SAVE]\nBY=Technik\n[OTHER]\nkey=value\n");
    QVERIFY(exportTo(sPath));
    QCOMPARE(fileValue(sPath, QStringLiteral("CONFIG/NOTE")), QStringLiteral("Schrank 4"));
    QCOMPARE(fileValue(sPath, QStringLiteral("SAVE/BY")), QStringLiteral("Technik"));
    QCOMPARE(fileValue(sPath, QStringLiteral("OTHER/key")), QStringLiteral("value"));
    QCOMPARE(fileValue(sPath, QStringLiteral("CONFIG/LOCAL_PORT")), QStringLiteral("4000"));
    // And the import takes what it knows, leaving the file's foreign keys aside.
    importFrom(sPath);
    // No second prompt: the unknown NOTE key in the CONFIG group does not make the file count as
    // faulty.
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("open")});
}

void TstFilesWorkflow::manualBackup()
{
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.199")));
    // isVisibleTo() tells whether the button would show along with the window, so the answer does
    // not depend on the window being on screen.
    QVERIFY(widget<QPushButton>("pbBackup")->isVisibleTo(m_pWindow.get()));
    QVERIFY(readConfig());
    auto* pRestore = widget<QPushButton>("pbRestore");
    QVERIFY(pRestore->isHidden()); // no backup yet
    // Hidden and enabled are separate states: after a read the button is enabled even without a
    // backup, and only its visibility depends on the files.
    QVERIFY(pRestore->isEnabled());

    // Cancel writes nothing.
    m_pPrompt->lstRecords.clear();
    widget<QPushButton>("pbBackup")->click();
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("text")});
    QCOMPARE(m_pPrompt->lstRecords.at(0).sTitle, QStringLiteral("Texteingabe"));
    QCOMPARE(m_pPrompt->lstRecords.at(0).sText,
             QStringLiteral("Bitte geben Sie einen Kommentar zur Beschreibung der Sicherung ein:|"));
    QVERIFY(backups().isEmpty());

    m_pPrompt->lstRecords.clear();
    m_pPrompt->lstTexts = QStringList{QStringLiteral("vor dem Umbau, Halle 3")};
    // The saved time has whole seconds only. A backup made at 12:00:00.7 is stored as 12:00:00 and
    // would seem older than a start time taken just before it, hence the second less.
    const QDateTime dtBefore = QDateTime::currentDateTime().addSecs(-1);
    widget<QPushButton>("pbBackup")->click();
    QCOMPARE(promptKinds(), QStringList({QStringLiteral("text"), QStringLiteral("information")}));
    QCOMPARE(backups().size(), 1);
    const QString sName = backups().at(0);
    QVERIFY2(QRegularExpression(QStringLiteral("^WXF_001A2B100199_\\d{12}\\.bak$")).match(sName).hasMatch(),
             qPrintable(sName));
    QCOMPARE(m_pPrompt->lstRecords.at(1).sTitle, QStringLiteral("Hinweis"));
    QCOMPARE(m_pPrompt->lstRecords.at(1).sText,
             QStringLiteral("Ein Backup der zuletzt ausgelesenen Gerätekonfiguration\nwurde in folgender Datei "
                            "angelegt:\n\n/backup/") +
                 sName);
    QVERIFY(!pRestore->isHidden());
    QVERIFY(pRestore->isEnabled());

    // Every key: when, by whom, the identity, the values as the device keeps them, the datagram.
    const QString sPath = filePath(QStringLiteral("backup/") + sName);
    QSettings backup(sPath, QSettings::IniFormat);
    QCOMPARE(backup.childGroups(), QStringList({"CONFIG", "DATA", "ID", "SAVE"}));
    const QDateTime dtSaved =
        QDateTime::fromString(backup.value(QStringLiteral("SAVE/DTIME")).toString(), "dd.MM.yyyy hh:mm:ss");
    QVERIFY(dtSaved >= dtBefore && dtSaved <= QDateTime::currentDateTime());
    // "WXF_" has 4 characters, the MAC address 12 and the underscore 1, so the time stamp starts
    // at 17. It must be the same moment as SAVE/DTIME.
    QCOMPARE(sName.mid(17, 12), dtSaved.toString(QStringLiteral("yyMMddhhmmss")));
    QCOMPARE(backup.value(QStringLiteral("SAVE/MODE")).toString(), QStringLiteral("0"));
    // The comma is deliberate in effect: unquoted in an ini file it would split the value into a
    // list, and toString() would then return nothing.
    QCOMPARE(backup.value(QStringLiteral("SAVE/COMMENT")).toString(), QStringLiteral("vor dem Umbau, Halle 3"));
    QCOMPARE(groupKeys(sPath, QStringLiteral("ID")), QStringList({"DEVICE_TYPE", "HW_VERSION", "SW_VERSION"}));
    QCOMPARE(backup.value(QStringLiteral("ID/DEVICE_TYPE")).toString(), QStringLiteral("Wexford"));
    QCOMPARE(groupKeys(sPath, QStringLiteral("CONFIG")), shortKeys(table()));
    QCOMPARE(backup.value(QStringLiteral("CONFIG/REDUNDANCY_IP")).toString(), QStringLiteral("0.0.0.0"));
    QCOMPARE(backup.value(QStringLiteral("CONFIG/MODULE_2")).toString(), QStringLiteral("OUTPUT_8x"));
    QCOMPARE(backup.value(QStringLiteral("CONFIG/LOCAL_IP")).toString(), QStringLiteral("192.168.0.199"));
    const QByteArray baConfig = backup.value(QStringLiteral("DATA/BINARY")).toByteArray();
    QCOMPARE(baConfig.size(), 128);
    QVERIFY(baConfig.startsWith("(CF:"));
    // QSettings puts quotes around a value when its characters need them, which depends on the
    // datagram's bytes, so both spellings are accepted.
    QVERIFY(readFile(sPath).contains("BINARY=@ByteArray((CF:") || readFile(sPath).contains("BINARY=\"@ByteArray((CF:"));
    const int iChecksum = backup.value(QStringLiteral("DATA/CHECKSUM")).toInt();
    QCOMPARE(iChecksum, checksumOf(baConfig));
    // The high byte comes first: a sum of 0x1234 would put 0x12 at 125 and 0x34 at 126.
    QCOMPARE(quint8(baConfig.at(125)), quint8((iChecksum >> 8) & 0xFF));
    QCOMPARE(quint8(baConfig.at(126)), quint8(iChecksum & 0xFF));

    // A second one in the same second keeps the first.
    m_pPrompt->lstTexts = QStringList{QStringLiteral("zweite"), QStringLiteral("dritte")};
    widget<QPushButton>("pbBackup")->click();
    widget<QPushButton>("pbBackup")->click();
    QCOMPARE(backups().size(), 3);
    // Reads the first file again, as a count of three alone would not show whether its contents
    // were replaced.
    QCOMPARE(QSettings(sPath, QSettings::IniFormat).value(QStringLiteral("SAVE/COMMENT")).toString(),
             QStringLiteral("vor dem Umbau, Halle 3"));

    // Leaving hides the button; the next read shows it again, the backups being there.
    widget<QPushButton>("pbAbort")->click();
    QVERIFY(pRestore->isHidden());
    QVERIFY(!pRestore->isEnabled());
    QVERIFY(selectDevice(QStringLiteral("192.168.0.199")));
    QVERIFY(readConfig());
    QVERIFY(!pRestore->isHidden());
    QVERIFY(pRestore->isEnabled());
    // Another device has none of them.
    widget<QPushButton>("pbAbort")->click();
    QVERIFY(selectDevice(QStringLiteral("192.168.0.21")));
    QVERIFY(readConfig());
    // The three backups in the folder carry the Wexford device's MAC address in their names, so
    // they must not bring up the button for the Calder device.
    QVERIFY(pRestore->isHidden());
}

void TstFilesWorkflow::backupsStayHiddenWithoutTheSetting()
{
    TestSite site;
    QByteArray baSettings = kSettings;
    // Takes the line out instead of setting it to false, so the case covers a settings file that
    // does not mention backups.
    baSettings.replace("BACKUP=true\n", "");
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.199"), baSettings));
    QDir().mkpath(filePath(QStringLiteral("backup")));
    // The name has the form that manualBackup() finds for this very device, so the missing setting
    // is the only thing left to keep the restore button hidden.
    writeFile(filePath(QStringLiteral("backup/WXF_001A2B100199_240131235959.bak")), "[SAVE]\nMODE=1\n");
    QVERIFY(readConfig());
    QVERIFY(widget<QPushButton>("pbBackup")->isHidden());
    QVERIFY(widget<QPushButton>("pbRestore")->isHidden());
}

void TstFilesWorkflow::foldersInTheWay()
{
    // Root ignores permission bits; a regular file where the folder belongs stops even root.
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.41")));
    QVERIFY(readConfig());
    writeFile(filePath(QStringLiteral("backup")), "in the way\n");
    m_pPrompt->lstRecords.clear();
    m_pPrompt->lstTexts = QStringList{QStringLiteral("vor dem Umbau")};
    widget<QPushButton>("pbBackup")->click();
    // The comment is asked for before the folder is tried, so the text prompt comes first and the
    // error after it.
    QCOMPARE(promptKinds(), QStringList({QStringLiteral("text"), QStringLiteral("critical")}));
    QCOMPARE(m_pPrompt->lstRecords.at(1).sTitle, QStringLiteral("Fehler"));
    QCOMPARE(m_pPrompt->lstRecords.at(1).sText,
             QStringLiteral("Die Sicherung der zuletzt ausgelesenen Gerätekonfiguration\nkonnte nicht angelegt "
                            "werden:\n\nDer Ordner der Datei\n%1\nkonnte nicht angelegt werden!")
                 .arg(QDir::toNativeSeparators(QStringLiteral("./backup"))));
    // The name is compared only up to the MAC address, because the time stamp after it changes
    // with each run.
    QVERIFY2(logText().contains(QLatin1String(">>ERR: backup file \"./backup/Quay_001A2B100041_")),
             qPrintable(logText()));
    // The file that blocks the folder must be neither replaced nor changed.
    QCOMPARE(readFile(filePath(QStringLiteral("backup"))), QByteArray("in the way\n"));
    QVERIFY(widget<QPushButton>("pbRestore")->isHidden());

    // An export below a regular file fails the same way, with its own message.
    const QString sPath = filePath(QStringLiteral("backup/device.cfg"));
    // The path leads through the regular file "backup", so the target cannot exist and exportTo()
    // returns false.
    QVERIFY(!exportTo(sPath));
    QCOMPARE(promptKinds(), QStringList({QStringLiteral("save"), QStringLiteral("critical")}));
    // Only the beginning is compared; the path that follows is left open here and checked through
    // the log line instead.
    QVERIFY2(m_pPrompt->lstRecords.at(1).sText.startsWith(
                 QLatin1String("Die Konfigurationsdatei konnte nicht gespeichert werden:\n\nDer Ordner der Datei\n")),
             qPrintable(m_pPrompt->lstRecords.at(1).sText));
    QVERIFY(logText().contains(QStringLiteral(">>ERR: error writing config file \"%1\"").arg(sPath)));
}

QTEST_MAIN(TstFilesWorkflow)
#include "tst_filesworkflow.moc"

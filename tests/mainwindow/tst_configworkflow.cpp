// Reading and editing a configuration as a technician does it, against the simulated site:
// select, Bearbeiten, the table, the editors, Beenden.
#include "lorimet.h"
#include "scriptedprompt.h"
#include "testsite.h"
#include "windowtest.h"

#include <QApplication>
#include <QColor>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {
// Drives the main window through reading, editing and leaving a configuration, with simulated
// devices answering and a scripted prompt standing in for the dialogs. Each test opens a site with
// one device selected, presses the window's buttons or edits rows, and then compares the table,
// the enabled widgets, the log and the recorded prompts. The prompt's record list is shared state,
// so its indexes count from the last time it was cleared. These settings are the default for every
// site; the tests' waits are chosen around the read time-out of 800 ms.
const QByteArray kSettings = "[SEARCH]\nPING_ACTIVE=false\nLIMITED_BROADCASTS=true\n[CONNECT]\nREAD_TIMEOUT=800\n";

// "name|value" per row, "(off)" appended for a disabled row.
QStringList tableRows(QTreeWidget* pTree)
{
    QStringList lstRows;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pRow = pTree->topLevelItem(i);
        // The mark is part of the compared text, so a row that is wrongly enabled or disabled
        // fails the comparison just as a wrong value does.
        lstRows << pRow->text(0) + QLatin1Char('|') + pRow->text(1) +
                       (pRow->isDisabled() ? QStringLiteral(" (off)") : QString());
    }
    return lstRows;
}
} // namespace

class TstConfigWorkflow : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readEachFamily_data();
    void readEachFamily();
    void readOnlyDevice();
    void readTimeout();
    void badChecksum();
    void abortWhileReading();
    void editors();
    void abortAsksOnlyAfterChanges();
    void analysisDumpAndHighlight();

private:
    // The site is given either as a file name such as demo.json or as JSON text written in the
    // test. Settings passed explicitly replace the default, so tests that need more put their own
    // section in front of kSettings.
    bool openSite(TestSite& site, const QByteArray& baSite, const QString& sIp,
                  const QByteArray& baSettings = kSettings)
    {
        return openDevice(site, baSite, sIp, baSettings);
    }
    // Double-clicks the row and answers its editor with sAnswer; returns the editor's record.
    ScriptedPrompt::Record editor(const QString& sName, const QString& sAnswer);
    // Qt also reports a widget as disabled when one of its parents is, so this tells whether the
    // user can operate it, not which widget was switched off.
    bool enabled(const char* pName) const { return widget<QWidget>(pName)->isEnabled(); }
};

void TstConfigWorkflow::initTestCase()
{
    initSite();
}

void TstConfigWorkflow::init()
{
    initFolder();
}

void TstConfigWorkflow::cleanup()
{
    cleanFolder();
    // The override cursor belongs to the application, not to the window, so one left behind would
    // carry over into the next test.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

ScriptedPrompt::Record TstConfigWorkflow::editor(const QString& sName, const QString& sAnswer)
{
    // Clearing first fixes the positions: record 0 is the editor and record 1, if there is one,
    // the message that followed its answer.
    m_pPrompt->lstRecords.clear();
    edit(sName, sAnswer);
    // When no editor opened, value(0) yields a default record with an empty sKind. The tests of
    // rows that cannot be edited rely on this.
    return m_pPrompt->lstRecords.value(0);
}

void TstConfigWorkflow::readEachFamily_data()
{
    QTest::addColumn<QString>("sIp");
    QTest::addColumn<QStringList>("lstRows");
    // The rows that every family shows, in table order. Only the first depends on the device and
    // carries a placeholder.
    const QStringList lstCommon{"IP-Adresse|%1",          "Port|4000",
                                "Gateway|192.168.0.1",    "Subnetz-Maske|255.255.255.0",
                                "Server IP|192.168.0.10", "Server Port|7000"};
    // Puts a family's whole table together: description, common rows, the family's own rows, then
    // the MAC address, which is disabled in every case. The comparison is of complete lists, so
    // order and number of rows count too.
    auto rows = [&lstCommon](const QString& sIp, const QString& sDescr, const QStringList& lstFamily,
                             const QString& sMac) {
        // The table holds descriptions with no-break spaces, so the readable text given in the
        // rows below is converted before comparing.
        QStringList lstRows{QStringLiteral("Beschreibung|") + QString(sDescr).replace(QLatin1Char(' '), QChar(0xA0))};
        // arg() is called only where there is a placeholder, as Qt prints a warning for a string
        // without one.
        for (const QString& sRow : lstCommon)
            lstRows << (sRow.contains(QLatin1String("%1")) ? sRow.arg(sIp) : sRow);
        return lstRows + lstFamily + QStringList{QStringLiteral("MAC-Adresse|") + sMac + QStringLiteral(" (off)")};
    };
    // No rows of its own: the table consists of the common rows between description and MAC
    // address.
    QTest::newRow("Calder") << "192.168.0.21" << rows("192.168.0.21", "Kreuzschiene Regie", {}, "00:1A:2B:10:00:21");
    QTest::newRow("Dunmore") << "192.168.0.22" << rows("192.168.0.22", "Dunmore Studio 2", {}, "00:1A:2B:10:00:22");
    QTest::newRow("Kestrel") << "192.168.0.31"
                             << rows("192.168.0.31", "Pult Süd",
                                     {"Redundanz IP|0.0.0.0 (deaktiviert)", "Geräteadresse|3",
                                      "Alam-Signalisierung|Gong", "Joystick|digital"},
                                     "00:1A:2B:10:00:31");
    QTest::newRow("Merlin") << "192.168.0.32"
                            << rows("192.168.0.32", "PoE-Pult Größe M",
                                    {"Protokoll|serieller Master", "Serielle Baudrate|9600",
                                     "Serielles Datenformat|7E1", "Redundanz IP|192.168.0.11", "Geräteadresse|5",
                                     "Alam-Signalisierung|Piepser", "Joystick|proportional"},
                                    "00:1A:2B:10:00:32");
    QTest::newRow("Quay hardware 6") << "192.168.0.41"
                                     << rows("192.168.0.41", "Gateway Halle 1",
                                             {"Protokoll|Ashgrove", "Serielle Baudrate|9600",
                                              "Serielles Datenformat|8N1"},
                                             "00:1A:2B:10:00:41");
    QTest::newRow("Quay hardware 7") << "192.168.0.42"
                                     << rows("192.168.0.42", "Gateway Halle 2",
                                             {"Protokoll|ORBEC", "Serielle Baudrate|307200",
                                              "Serielles Datenformat|8E1", "Redundanz IP|192.168.0.12"},
                                             "00:1A:2B:10:00:42");
    // The module rows are disabled like the MAC address: they are shown but cannot be edited.
    QTest::newRow("Wexford") << "192.168.0.199"
                             << rows("192.168.0.199", "Wexford Werkseinstellung",
                                     {"Redundanz IP|0.0.0.0 (deaktiviert)", "Modul 1|Eingangsmodul (off)",
                                      "Modul 2|Ausgangsmodul (off)", "Modul 3|unbestückt (off)",
                                      "Modul 4|unbestückt (off)"},
                                     "00:1A:2B:10:01:99");
}

void TstConfigWorkflow::readEachFamily()
{
    QFETCH(QString, sIp);
    QFETCH(QStringList, lstRows);
    TestSite site;
    QVERIFY(openSite(site, "demo.json", sIp));
    QVERIFY(readConfig());

    auto* pTable = widget<QTreeWidget>("twConfig");
    QCOMPARE(tableRows(pTable), lstRows);
    // Datagrams of the search still coming in leave the read's status alone.
    QTest::qWait(300);
    QCOMPARE(m_pWindow->statusBar()->currentMessage(), QStringLiteral("Konfiguration erfolgreich ausgelesen."));
    QTreeWidgetItem* pIp = configRow(QStringLiteral("IP-Adresse"));
    // Column 0 carries the field's key under UserRole, independent of the displayed name. Column 1
    // carries a number that differs between fields, here 1 for the IP address and 4 for the MAC
    // address.
    QCOMPARE(pIp->data(0, Qt::UserRole).toString(), QStringLiteral("01_LOCAL_IP"));
    QCOMPARE(pIp->data(1, Qt::UserRole).toInt(), 1);
    QCOMPARE(pIp->toolTip(0), QStringLiteral("IP-Adresse des Gerätes"));
    QCOMPARE(pIp->toolTip(1), QStringLiteral("IP-Adresse des Gerätes"));
    // Clearing the selectable bit changes nothing only if it was not set, so the comparison fails
    // for a selectable row.
    QCOMPARE(pIp->flags() & ~Qt::ItemIsSelectable, pIp->flags()); // not selectable outside analysis mode
    // Black marks a value equal to the one read; the editors test shows red for a changed one.
    QCOMPARE(pIp->foreground(1).color(), QColor(Qt::black));
    QCOMPARE(configRow(QStringLiteral("MAC-Adresse"))->data(1, Qt::UserRole).toInt(), 4);

    // Editing: nothing else to start, transfer and files open.
    QVERIFY(!enabled("twDevices"));
    QVERIFY(!enabled("pbSearch"));
    QVERIFY(!enabled("pbManualSearch"));
    QVERIFY(!enabled("pbReadConfig"));
    QVERIFY(enabled("pbAbort"));
    QVERIFY(enabled("pbSubmitChanges"));
    QVERIFY(enabled("twConfig"));
    QVERIFY(enabled("pbLoad"));
    QVERIFY(enabled("pbSave"));
    QVERIFY(enabled("pbBackup"));
    // Of the devices in the table, the test button is open only for these two, and the firmware
    // button only for the Calder.
    const bool bKeyboard = sIp == QLatin1String("192.168.0.31") || sIp == QLatin1String("192.168.0.32");
    QCOMPARE(enabled("pbTest"), bKeyboard);
    QCOMPARE(enabled("pbFirmwareUpdate"), sIp == QLatin1String("192.168.0.21"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(m_pPrompt->lstRecords.isEmpty());
}

void TstConfigWorkflow::readOnlyDevice()
{
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.23")));
    QVERIFY(readConfig());
    // Here every row is disabled, not just those that are fixed on other devices.
    for (const QString& sRow : tableRows(widget<QTreeWidget>("twConfig")))
        QVERIFY2(sRow.endsWith(QLatin1String(" (off)")), qPrintable(sRow));
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("information")});
    QCOMPARE(m_pPrompt->lstRecords.at(0).sTitle, QStringLiteral("Hinweis"));
    QCOMPARE(
        m_pPrompt->lstRecords.at(0).sText,
        QStringLiteral("Die Konfiguration ist geräteintern schreibgeschützt.\nÄnderungen sind daher nicht möglich."));
    // Whatever would alter the device is closed, including loading a file; saving and backing up
    // only need what was read and stay open.
    QVERIFY(!enabled("pbSubmitChanges"));
    QVERIFY(!enabled("pbTest"));
    QVERIFY(!enabled("pbLoad"));
    QVERIFY(enabled("pbAbort"));
    QVERIFY(enabled("pbSave"));
    QVERIFY(enabled("pbBackup"));
    // Disabled rows get no editor.
    QCOMPARE(editor(QStringLiteral("Port"), QStringLiteral("5000")).sKind, QString());
}

void TstConfigWorkflow::readTimeout()
{
    // This device is found by the search but never answers the request for its configuration.
    // DEBUG is switched on for the log lines checked below.
    TestSite site;
    QVERIFY(openSite(site, R"({"devices": [{"type": "WXF", "ip": "192.168.0.50", "behaviour": {"config": "silent"}}]})",
                     QStringLiteral("192.168.0.50"), "[APPLICATION]\nDEBUG=1\n" + kSettings));
    widget<QPushButton>("pbReadConfig")->click();
    // The busy cursor is set within the click, before the event loop has run.
    QVERIFY(QApplication::overrideCursor());
    QVERIFY(!enabled("pbSubmitChanges")); // nothing to send before a configuration has arrived
    QVERIFY(enabled("pbAbort"));
    // The limit of 10 s is only a ceiling for slow machines; the error is due after about 800 ms.
    QTRY_COMPARE_WITH_TIMEOUT(m_pPrompt->lstRecords.size(), 1, 10000);
    QCOMPARE(m_pPrompt->lstRecords.at(0).sKind, QStringLiteral("critical"));
    QCOMPARE(m_pPrompt->lstRecords.at(0).sTitle, QStringLiteral("Fehler"));
    QCOMPARE(m_pPrompt->lstRecords.at(0).sText,
             QStringLiteral("Fehler beim Abfragen der Konfiguration:\n\nDas Gerät antwortet nicht in der vorgegebenen "
                            "Zeit!\n\nBitte prüfen Sie die Verbindung und den Betriebszustand des Gerätes!"));
    QVERIFY(logText().contains(QLatin1String(">>SEND: Requesting config from device 192.168.0.50:9000...")));
    QVERIFY(logText().contains(QLatin1String(">>ERR: device config request timeout occoured!")));

    // Back to Idle without the discard question; the timer does not fire again.
    QTest::qWait(1000);
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("critical")});
    QVERIFY(enabled("pbReadConfig"));
    QVERIFY(!enabled("pbAbort"));
    QVERIFY(!enabled("pbSubmitChanges"));
    QVERIFY(enabled("twDevices"));
    // The search buttons come back a second after Idle, by a timer of their own that starts
    // with the error box: on a loaded machine it may fire after the wait above.
    QTRY_VERIFY_WITH_TIMEOUT(enabled("pbSearch"), 10000);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(m_pWindow->statusBar()->currentMessage(), QString());
}

void TstConfigWorkflow::badChecksum()
{
    TestSite site;
    QVERIFY(openSite(
        site, R"({"devices": [{"type": "WXF", "ip": "192.168.0.50", "behaviour": {"config": "wrongChecksum"}}]})",
        QStringLiteral("192.168.0.50"), "[APPLICATION]\nDEBUG=1\n" + kSettings));
    widget<QPushButton>("pbReadConfig")->click();
    // This error comes with the answer itself, not from the time-out.
    QTRY_COMPARE_WITH_TIMEOUT(m_pPrompt->lstRecords.size(), 1, 10000);
    QCOMPARE(m_pPrompt->lstRecords.at(0).sKind, QStringLiteral("critical"));
    QCOMPARE(m_pPrompt->lstRecords.at(0).sText,
             QStringLiteral("Fehler beim Auslesen der Konfiguration:\n\nDie Prüfsumme ist fehlerhaft!"));
    QVERIFY(logText().contains(QLatin1String(">>ERR: checksum error while receiving datagram!")));
    // A datagram with a wrong checksum puts no row into the table, so there is nothing to edit or
    // send.
    QCOMPARE(widget<QTreeWidget>("twConfig")->topLevelItemCount(), 0);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Unlike a time-out, a checksum error does not lead back to Idle by itself: the user has to
    // leave with Abort.
    QVERIFY(enabled("pbAbort"));
    QVERIFY(!enabled("pbSubmitChanges"));

    // The read timer was stopped: no time-out follows; Abort leaves without a question.
    QTest::qWait(1200);
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("critical")});
    widget<QPushButton>("pbAbort")->click();
    // Still the one error box: with nothing changed, Abort has nothing to ask about.
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("critical")});
    QVERIFY(enabled("pbReadConfig"));
    QVERIFY(!enabled("pbAbort"));
}

void TstConfigWorkflow::abortWhileReading()
{
    // The configuration comes only after the user has left, and after the read time-out.
    TestSite site;
    QVERIFY(openSite(site,
                     R"({"devices": [{"type": "WXF", "ip": "192.168.0.50", "behaviour": {"configDelayMs": 1200}}]})",
                     QStringLiteral("192.168.0.50")));
    widget<QPushButton>("pbReadConfig")->click();
    // Lets the request go out, but stays far below both the time-out and the answer.
    QTest::qWait(100);
    widget<QPushButton>("pbAbort")->click();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(enabled("pbReadConfig"));

    // Counted from the click on read, Abort comes at about 100 ms, the time-out would fall at 800
    // and the answer at 1200. The wait ends near 2100, so both have had their chance to disturb
    // the idle window.
    QTest::qWait(2000);
    QVERIFY(m_pPrompt->lstRecords.isEmpty());
    QCOMPARE(widget<QTreeWidget>("twConfig")->topLevelItemCount(), 0);
    QVERIFY(enabled("pbReadConfig"));
    QVERIFY(!enabled("pbAbort"));
    QVERIFY(enabled("twDevices"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TstConfigWorkflow::editors()
{
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.31"), "[APPLICATION]\nDEBUG=1\n" + kSettings));
    QVERIFY(readConfig());
    // Both helpers look the row up again at each call, so no row pointer is kept across an edit.
    auto colour = [this](const QString& sName) { return configRow(sName)->foreground(1).color(); };
    auto value = [this](const QString& sName) { return configRow(sName)->text(1); };
    const QString sIp = QStringLiteral("IP-Adresse");

    // Address of another listed device, then a free one, then the device's own again.
    ScriptedPrompt::Record record = editor(sIp, QStringLiteral("192.168.0.21"));
    QCOMPARE(record.sTitle, QStringLiteral("Parametereingabe"));
    QCOMPARE(record.sText, QStringLiteral("IP-Adresse:|192.168.0.31"));
    QCOMPARE(m_pPrompt->lstRecords.value(1).sKind, QStringLiteral("critical"));
    QCOMPARE(m_pPrompt->lstRecords.value(1).sText,
             QStringLiteral("Die eingebene IP-Adresse ist bereits durch ein anderes Gerät belegt!\nVerwenden Sie eine "
                            "andere Adresse!"));
    QVERIFY(
        logText().contains(QLatin1String(">>ERR: entered IP address \"192.168.0.21\" already exists in device list!")));
    QCOMPARE(value(sIp), QStringLiteral("192.168.0.31"));
    // IPv6 and short forms are not addresses the device can store.
    editor(sIp, QStringLiteral("::1"));
    QCOMPARE(m_pPrompt->lstRecords.value(1).sKind, QStringLiteral("critical"));
    // Surrounding spaces are dropped before the address is checked and stored. A single record
    // means that no error box followed.
    editor(sIp, QStringLiteral(" 192.168.0.77 "));
    QCOMPARE(m_pPrompt->lstRecords.size(), 1);
    QCOMPARE(value(sIp), QStringLiteral("192.168.0.77"));
    QCOMPARE(colour(sIp), QColor(Qt::red));
    // The colour follows the comparison with the value read, not the fact of an edit: typing the
    // old address again turns the row black.
    editor(sIp, QStringLiteral("192.168.0.31"));
    QCOMPARE(colour(sIp), QColor(Qt::black));

    // 0.0.0.0 means off: the editor starts without the mark, the table shows it.
    const QString sRedundancy = QStringLiteral("Redundanz IP");
    record = editor(sRedundancy, QStringLiteral("192.168.0.5"));
    QCOMPARE(record.sText, QStringLiteral("Redundanz IP (0.0.0.0 = deaktiviert):|0.0.0.0"));
    QCOMPARE(value(sRedundancy), QStringLiteral("192.168.0.5"));
    QCOMPARE(colour(sRedundancy), QColor(Qt::red));
    // The mark is added for display only, so this counts as the value that was read and the row
    // returns to black.
    editor(sRedundancy, QStringLiteral("0.0.0.0"));
    QCOMPARE(value(sRedundancy), QStringLiteral("0.0.0.0 (deaktiviert)"));
    QCOMPARE(colour(sRedundancy), QColor(Qt::black));

    // 9004 lies within the range the label offers, but is refused all the same because it is
    // reserved.
    record = editor(QStringLiteral("Port"), QStringLiteral("9004"));
    QCOMPARE(record.sText, QStringLiteral("Port (1024...65535):|4000"));
    QCOMPARE(m_pPrompt->lstRecords.value(1).sText,
             QStringLiteral("Der eingebene Port ist für interne Zwecke reserviert!\nBitte verwenden Sie einen anderen "
                            "Port!"));
    editor(QStringLiteral("Port"), QStringLiteral("5000"));
    QCOMPARE(value(QStringLiteral("Port")), QStringLiteral("5000"));
    QCOMPARE(colour(QStringLiteral("Port")), QColor(Qt::red));

    // 32 is the first value above the range 0 to 31; the old 3 has to remain.
    record = editor(QStringLiteral("Geräteadresse"), QStringLiteral("32"));
    QCOMPARE(record.sText, QStringLiteral("Geräteadresse (0...31):|3"));
    QCOMPARE(m_pPrompt->lstRecords.value(1).sKind, QStringLiteral("critical"));
    QVERIFY(logText().contains(QLatin1String(">>ERR: device address \"32\" is invalid!")));
    QCOMPARE(value(QStringLiteral("Geräteadresse")), QStringLiteral("3"));

    // A typed space is stored as the devices' no-break space.
    record = editor(QStringLiteral("Beschreibung"), QStringLiteral("Pult Nord"));
    QCOMPARE(record.sTitle, QStringLiteral("Texteingabe"));
    QCOMPARE(value(QStringLiteral("Beschreibung")), QStringLiteral("Pult") + QChar(0xA0) + QStringLiteral("Nord"));
    QCOMPARE(colour(QStringLiteral("Beschreibung")), QColor(Qt::red));

    // Option lists show display texts, the current one preselected.
    const QString sAlarm = QStringLiteral("Alam-Signalisierung");
    record = editor(sAlarm, QStringLiteral("Piepser"));
    QCOMPARE(record.sKind, QStringLiteral("item"));
    QCOMPARE(record.sTitle, QStringLiteral("Parameterauswahl"));
    QVERIFY2(record.sText.startsWith(QLatin1String("Alam-Signalisierung:|")), qPrintable(record.sText));
    // An item record has three parts separated by bars: the label, the options joined by commas,
    // and the index of the preselected one.
    const QStringList lstParts = record.sText.split(QLatin1Char('|'));
    const QStringList lstItems = lstParts.value(1).split(QLatin1Char(','));
    QVERIFY(lstItems.contains(QStringLiteral("Piepser")));
    QVERIFY(lstItems.contains(QStringLiteral("Gong")));
    // The index must point at the Gong that the device reported, wherever it stands in the list.
    QCOMPARE(lstParts.value(2).toInt(), lstItems.indexOf(QStringLiteral("Gong")));
    QCOMPARE(value(sAlarm), QStringLiteral("Piepser"));
    QCOMPARE(colour(sAlarm), QColor(Qt::red));
    editor(sAlarm, QStringLiteral("Gong"));
    QCOMPARE(colour(sAlarm), QColor(Qt::black));

    // Outside production mode the MAC address gets no editor.
    QCOMPARE(editor(QStringLiteral("MAC-Adresse"), QStringLiteral("00:00:00:00:00:01")).sKind, QString());
}

void TstConfigWorkflow::abortAsksOnlyAfterChanges()
{
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.41")));
    QVERIFY(readConfig());
    // Nothing has been edited since the read, so this leaves at once and empties the table.
    widget<QPushButton>("pbAbort")->click();
    QVERIFY(m_pPrompt->lstRecords.isEmpty());
    QVERIFY(enabled("pbReadConfig"));
    QCOMPARE(widget<QTreeWidget>("twConfig")->topLevelItemCount(), 0);
    QVERIFY(!enabled("pbSearch")); // the search buttons come back a second later
    QTRY_VERIFY_WITH_TIMEOUT(enabled("pbSearch"), 2000);

    QVERIFY(readConfig());
    // The device reports Ashgrove, so ORBEC is a real change.
    editor(QStringLiteral("Protokoll"), QStringLiteral("ORBEC"));
    QCOMPARE(configRow(QStringLiteral("Protokoll"))->text(1), QStringLiteral("ORBEC"));
    m_pPrompt->lstRecords.clear();
    // The answer has to be in place before the click, because the question is asked and answered
    // inside it.
    m_pPrompt->lstAnswers = {QMessageBox::No};
    widget<QPushButton>("pbAbort")->click();
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("question")});
    QCOMPARE(m_pPrompt->lstRecords.at(0).sTitle, QStringLiteral("Frage"));
    QCOMPARE(m_pPrompt->lstRecords.at(0).sText,
             QStringLiteral("Die Konfiguration wurde geändert!\nSollen die Änderungen verworfen werden?"));
    // No: still editing, the change kept.
    QCOMPARE(configRow(QStringLiteral("Protokoll"))->text(1), QStringLiteral("ORBEC"));
    QVERIFY(enabled("pbAbort"));
    QVERIFY(!enabled("pbReadConfig"));

    // The records are not cleared this time, which is why two questions are expected after the
    // click.
    m_pPrompt->lstAnswers = {QMessageBox::Yes};
    widget<QPushButton>("pbAbort")->click();
    QCOMPARE(promptKinds(), QStringList({QStringLiteral("question"), QStringLiteral("question")}));
    QVERIFY(enabled("pbReadConfig"));
    QCOMPARE(widget<QTreeWidget>("twConfig")->topLevelItemCount(), 0);
}

void TstConfigWorkflow::analysisDumpAndHighlight()
{
    TestSite site;
    // Analysis mode brings the raw datagram into the pane, and the hex setting the form whose line
    // lengths are checked here.
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.199"),
                     "[APPLICATION]\nANALYZE=true\nAnalyzeHex=true\n" + kSettings));
    QVERIFY(readConfig());
    auto* pPane = widget<QTextBrowser>("tbDatagram");
    const QStringList lstLines = pPane->toPlainText().split(QLatin1Char('\n'));
    // 128 bytes: five full lines of 25 and one of 3.
    QCOMPARE(lstLines.size(), 6);
    // A full line is 25 bytes as two hex digits with 24 spaces between them, 74 characters, then
    // one separator and 25 characters of text: 100 in all.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(lstLines.at(i).size(), 100);
    QVERIFY(lstLines.at(0).startsWith(QLatin1String("28 43 46 3a ")));
    // The short line is padded to the full 74 characters of hex, so that its text starts in the
    // same column as above: 74 + 1 + 3 = 78.
    QCOMPARE(lstLines.at(5).size(), 74 + 1 + 3);

    // In analysis mode rows are selectable; a click marks the field's bytes in the dump.
    QTreeWidgetItem* pIp = configRow(QStringLiteral("IP-Adresse"));
    QVERIFY(pIp->flags() & Qt::ItemIsSelectable);
    // The signal is emitted directly, so the test does not depend on where the row lies on the
    // screen.
    emit widget<QTreeWidget>("twConfig")->itemClicked(pIp, 0);
    const QList<QTextEdit::ExtraSelection> lstSelections = pPane->extraSelections();
    QVERIFY(!lstSelections.isEmpty());
    QString sMarked;
    // The field may be marked in several pieces, for instance across a line break of the dump.
    // They are joined in order and the spaces between bytes removed, which leaves plain hex
    // digits.
    for (const QTextEdit::ExtraSelection& selection : lstSelections) {
        QCOMPARE(selection.format.background().color(), QColor(Qt::green));
        sMarked += selection.cursor.selectedText().remove(QLatin1Char(' '));
    }
    QCOMPARE(sMarked, QStringLiteral("c0a800c7")); // 192.168.0.199
}

// Needs the full application object, since the window and its widgets are real.
QTEST_MAIN(TstConfigWorkflow)
#include "tst_configworkflow.moc"

// Writing a configuration back as a technician does it, against the simulated site:
// Übertragen, the question with its change list, the acknowledgement, the read-back.
#include "lorimet.h"
#include "scriptedprompt.h"
#include "testsite.h"
#include "windowtest.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

namespace {
// Drives the real main window against a simulated site and checks what a configuration transfer
// sends, asks, shows and logs. A test opens a device and reads its configuration through
// openSite() or openDevice(), edits table rows and usually calls transfer(), which scripts the
// answer to the question and waits for the window. The outcome is then read from four places: the
// prompt's records, the simulator's record of received messages, the window's widgets and the log.
// The order matters: simulator faults that would spoil the first read are switched on only after
// it.
const QByteArray kSettings = "[APPLICATION]\nDEBUG=1\n[SEARCH]\nPING_ACTIVE=false\nLIMITED_BROADCASTS=true\n"
                             "[CONNECT]\nREAD_TIMEOUT=1500\nACK_TIMEOUT=800\nRECONNECT=500\nMAX_RECONNECT=5\n";
// The reconnection's 2.5 s are the simulator's time to move a device to its new address, which
// a loaded machine stretches. The longest a transfer takes with these settings (acknowledgement,
// every reconnection, the read-back), four times over: the wait ends with the transfer.
constexpr int kTransferBoundMs = 4 * (800 + 500 * (5 + 1) + 1500);
} // namespace

// The helpers that open, edit and look up rows come from WindowTest. The ones declared here add
// the transfer itself and the ways of looking at its outcome. Each test has its own local
// TestSite, so messages recorded for one test never count in another.
class TstTransferWorkflow : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each test function and around each data row, so
    // failures() gets this preparation three times, once per row.
    void init();
    void cleanup();

    void nothingChanged();
    void userDeclines();
    void portChangeSendsOnlyItsBytes();
    void descriptionChangeUpdatesListAndDetails();
    void addressChangeIsFollowed();
    void defaultAddressIsNotFollowed();
    void lostAfterAddressChange();
    // Qt Test finds this table by name: the function called failures_data must keep the name of
    // the test plus _data.
    void failures_data();
    void failures();
    void firmwareChange();

private:
    // The configuration is read only if the device could be opened. False from either step must
    // end the test, hence the QVERIFY around the calls: edits and transfer() need the table that
    // readConfig() fills. The simulator description is either the name of a site file or the JSON
    // text itself.
    bool openSite(TestSite& site, const QByteArray& baSite, const QString& sIp)
    {
        return openDevice(site, baSite, sIp, kSettings) && readConfig();
    }
    // Übertragen with the question answered; true once the window is out of its transfer again.
    bool transfer(QMessageBox::StandardButton answer = QMessageBox::Yes, int iTimeoutMs = kTransferBoundMs);
    // The configuration messages the simulator recorded for one address, in the order of its
    // records. An empty list is how the tests prove that nothing was written.
    QList<QByteArray> writesTo(const TestSite& site, const QString& sIp) const;
    // On an empty list the index is -1, and QList::value() then gives a default record instead of
    // asserting. A test that expected a box therefore fails in its comparison and does not crash.
    ScriptedPrompt::Record lastRecord() const { return m_pPrompt->lstRecords.value(m_pPrompt->lstRecords.size() - 1); }
    QString infoValue(const QString& sName) const;
};

void TstTransferWorkflow::initTestCase()
{
    initSite();
}

void TstTransferWorkflow::init()
{
    initFolder();
}

void TstTransferWorkflow::cleanup()
{
    cleanFolder();
    // Checked after every test, so a transfer that sets an override cursor and leaves by some path
    // without restoring it fails here, even if the test itself never looks at the cursor.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QString TstTransferWorkflow::infoValue(const QString& sName) const
{
    QTreeWidgetItem* pRow = widget<QTreeWidget>("twDeviceInfo")->findItems(sName, Qt::MatchExactly, 0).value(0);
    return pRow ? pRow->text(1) : QString();
}

// True says only that pbAbort is enabled again, not that the device took the configuration: a
// declined question, a refusal and a timeout also end with true. The caller has to judge the
// result from the records and the log.
bool TstTransferWorkflow::transfer(QMessageBox::StandardButton answer, int iTimeoutMs)
{
    // Boxes shown while the device was opened and read are dropped, so counts and indexes in the
    // tests refer to this transfer alone.
    m_pPrompt->lstRecords.clear();
    // Has to be in place before the click: click() runs directly connected slots before it
    // returns, so the question may already be asked inside it.
    m_pPrompt->lstAnswers = {answer};
    widget<QPushButton>("pbSubmitChanges")->click();
    // The condition is tried before any waiting, so a transfer that ended within the click costs
    // no time. Otherwise events are processed until the button is enabled or the bound is over,
    // with the default 4 * (800 + 3000 + 1500) = 21200 ms.
    if (QTest::qWaitFor([this]() { return widget<QPushButton>("pbAbort")->isEnabled(); }, iTimeoutMs))
        return true;
    // The boxes shown so far tell where the transfer went.
    for (const ScriptedPrompt::Record& record : qAsConst(m_pPrompt->lstRecords))
        qWarning("%s: %s", qPrintable(record.sTitle), qPrintable(record.sText));
    return false;
}

QList<QByteArray> TstTransferWorkflow::writesTo(const TestSite& site, const QString& sIp) const
{
    QList<QByteArray> lstWrites;
    for (const TestSite::Record& record : site.records()) {
        // The prefix alone is not enough: messages of six bytes or fewer that start the same way
        // are left out, so only those with a longer content count as writes.
        if (record.sDevice == sIp && record.baData.startsWith("(CF:") && record.baData.size() > 6)
            lstWrites << record.baData;
    }
    return lstWrites;
}

void TstTransferWorkflow::nothingChanged()
{
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.21")));
    QVERIFY(transfer());
    // Exactly one box, and it is an information: the Yes that transfer() queued finds no question
    // to answer, because the comparison with the device's configuration comes first.
    QCOMPARE(m_pPrompt->lstRecords.size(), 1);
    QCOMPARE(m_pPrompt->lstRecords.at(0).sKind, QStringLiteral("information"));
    QCOMPARE(m_pPrompt->lstRecords.at(0).sText,
             QStringLiteral("Die zu übertragende Konfiguration unterscheidet sich nicht\nvon der bereits vorhandenen. "
                            "Es werden keine Daten übertragen."));
    // An empty list proves something only after a wait: a datagram sent by mistake needs time to
    // arrive and be recorded. The same pause stands in userDeclines().
    QTest::qWait(200);
    QVERIFY(writesTo(site, QStringLiteral("192.168.0.21")).isEmpty());
    // The automatic backup of a transfer that sends nothing goes again.
    QCOMPARE(QDir(filePath(QStringLiteral("backup"))).entryList(QDir::Files), QStringList());
}

void TstTransferWorkflow::userDeclines()
{
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.31")));
    edit(QStringLiteral("Port"), QStringLiteral("4001"));
    // A second edit of a different kind: the port is a plain number, this one a choice whose text
    // the question must show. Together they also fix the order of the change list.
    edit(QStringLiteral("Alam-Signalisierung"), QStringLiteral("Piepser"));
    QVERIFY(transfer(QMessageBox::No));
    QCOMPARE(m_pPrompt->lstRecords.size(), 1);
    const ScriptedPrompt::Record question = m_pPrompt->lstRecords.at(0);
    QCOMPARE(question.sKind, QStringLiteral("question"));
    QCOMPARE(question.sTitle, QStringLiteral("Frage"));
    QCOMPARE(question.sText, QStringLiteral("Soll die vorhandene Gerätekonfiguration wirklich überschrieben werden?"));
    // What would go out, in table order, with display texts.
    QCOMPARE(question.sDetails, QStringLiteral("Port: 4000 → 4001\nAlam-Signalisierung: Gong → Piepser"));
    QTest::qWait(200);
    QVERIFY(writesTo(site, QStringLiteral("192.168.0.31")).isEmpty());
    QCOMPARE(QDir(filePath(QStringLiteral("backup"))).entryList(QDir::Files), QStringList());
    // Declining leads back to editing, so the table must accept input again.
    QVERIFY(widget<QWidget>("twConfig")->isEnabled());
}

void TstTransferWorkflow::portChangeSendsOnlyItsBytes()
{
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.22")));
    const QList<TestSite::Record> lstBefore = site.records();
    edit(QStringLiteral("Port"), QStringLiteral("4001"));
    QVERIFY(transfer());
    QCOMPARE(lastRecord().sTitle, QStringLiteral("Übertragung erfolgreich!"));
    QCOMPARE(lastRecord().sText,
             QStringLiteral("Die Konfiguration wurde erfolgreich\nin folgendes Gerät übertragen:\n\n"
                            "IP-Adresse:\t192.168.0.22\nTyp:\t\"Dunmore\"\nBeschreibung:\t\"Dunmore") +
                 QChar(0xA0) + QStringLiteral("Studio") + QChar(0xA0) + QStringLiteral("2\""));

    const QList<QByteArray> lstWrites = writesTo(site, QStringLiteral("192.168.0.22"));
    // A failed QCOMPARE leaves the test function, so at(0) below is reached only with exactly one
    // write. A repeated datagram would fail here too.
    QCOMPARE(lstWrites.size(), 1);
    const QByteArray baSent = lstWrites.at(0);
    // The port travels low byte first at offsets 66 and 67: 4001 is 0xA1 and 0x0F, so 161 + 15 *
    // 256 = 4001. The casts are needed because char may be signed, and 0xA1 would then enter the
    // sum as -95.
    QCOMPARE(quint8(baSent.at(66)) | (quint8(baSent.at(67)) << 8), 4001);
    QCOMPARE(configRow(QStringLiteral("Port"))->text(1), QStringLiteral("4001"));
    // Black marks a value the device has confirmed. The same cell stays red in failures(), where
    // the edit is still pending.
    QCOMPARE(configRow(QStringLiteral("Port"))->foreground(1).color(), QColor(Qt::black));
    QVERIFY(
        logText().contains(QLatin1String(">>SEND: updating device via datagram (128 bytes) to ip 192.168.0.22...")));
    // The automatic backup of the configuration as it was before.
    QCOMPARE(QDir(filePath(QStringLiteral("backup"))).entryList(QDir::Files).size(), 1);
}

void TstTransferWorkflow::descriptionChangeUpdatesListAndDetails()
{
    TestSite site;
    QVERIFY(openSite(site, "demo.json", QStringLiteral("192.168.0.41")));
    edit(QStringLiteral("Beschreibung"), QStringLiteral("Halle Ost"));
    QVERIFY(transfer());
    const QString sNew = QStringLiteral("Halle") + QChar(0xA0) + QStringLiteral("Ost");
    // The edit was typed with an ordinary blank, but list and details show a no-break space
    // (0xA0). Comparing with the typed text would fail.
    QCOMPARE(deviceRow(QStringLiteral("192.168.0.41"))->text(1), sNew);
    QCOMPARE(infoValue(QStringLiteral("Beschreibung")), QStringLiteral(": ") + sNew);
    QCOMPARE(lastRecord().sTitle, QStringLiteral("Übertragung erfolgreich!"));
}

void TstTransferWorkflow::addressChangeIsFollowed()
{
    TestSite site;
    // The new address answers once the simulator has moved the device there; on a loaded machine
    // (or under Wine) that can take longer than five attempts 100 ms apart.
    QVERIFY(openDevice(site, "demo.json", QStringLiteral("192.168.0.31"),
                       QByteArray(kSettings).replace("MAX_RECONNECT=5", "MAX_RECONNECT=30")) &&
            readConfig());
    edit(QStringLiteral("IP-Adresse"), QStringLiteral("192.168.0.60"));
    QVERIFY(transfer());
    QVERIFY(site.waitForLine(QStringLiteral("moved 192.168.0.31 192.168.0.60")));
    // The joystick keyboard's LED reminder follows the success box.
    QCOMPARE(lastRecord().sTitle, QStringLiteral("Hinweis"));
    // The success box is the last but one. With fewer than two boxes the index is negative,
    // value() gives an empty record and the title comparison fails.
    const ScriptedPrompt::Record success = m_pPrompt->lstRecords.value(m_pPrompt->lstRecords.size() - 2);
    QCOMPARE(success.sTitle, QStringLiteral("Übertragung erfolgreich!"));
    QVERIFY2(success.sText.contains(QLatin1String("IP-Adresse:\t192.168.0.60\n")), qPrintable(success.sText));

    // The list row took the new address at its sorted place; the details follow.
    QVERIFY(!deviceRow(QStringLiteral("192.168.0.31")));
    QTreeWidgetItem* pRow = deviceRow(QStringLiteral("192.168.0.60"));
    QVERIFY(pRow);
    QCOMPARE(pRow->parent()->text(0), QStringLiteral("Kestrel/Rurovizudad"));
    QCOMPARE(widget<QTreeWidget>("twDevices")->currentItem(), pRow);
    QCOMPARE(infoValue(QStringLiteral("IP-Adresse")), QStringLiteral(": 192.168.0.60"));
    QVERIFY(logText().contains(QLatin1String(">>INFO: IP was changed from \"192.168.0.31\" to \"192.168.0.60\".")));
    // Selected again, the device shows the address it now has; reading again goes there.
    widget<QPushButton>("pbAbort")->click();
    QVERIFY(selectDevice(QStringLiteral("192.168.0.60")));
    QCOMPARE(infoValue(QStringLiteral("IP-Adresse")), QStringLiteral(": 192.168.0.60"));
    QVERIFY(readConfig());
    QCOMPARE(configRow(QStringLiteral("IP-Adresse"))->text(1), QStringLiteral("192.168.0.60"));
}

void TstTransferWorkflow::defaultAddressIsNotFollowed()
{
    // A box on its default-address DIP switch stores the new address but answers at 192.168.0.199.
    TestSite site;
    // The device starts at the default address with its switch on, so the write succeeds while the
    // address it answers at stays the same. The window must then read back from the old address
    // and not wait at the new one.
    QVERIFY(openSite(site,
                     R"({"devices": [{"type": "WXF", "ip": "192.168.0.199", "behaviour": {"defaultIpSwitch": true}}]})",
                     QStringLiteral("192.168.0.199")));
    edit(QStringLiteral("IP-Adresse"), QStringLiteral("192.168.0.61"));
    QVERIFY(transfer());
    QVERIFY(logText().contains(QLatin1String(">>INFO: IP is default IP!")));
    QCOMPARE(lastRecord().sTitle, QStringLiteral("Übertragung erfolgreich!"));
    QVERIFY2(lastRecord().sText.startsWith(QStringLiteral("Die Konfiguration wurde erfolgreich\nin folgendes Gerät "
                                                          "übertragen:\n\nIP-Adresse:\t192.168.0.199\n")),
             qPrintable(lastRecord().sText));
    QVERIFY(lastRecord().sText.endsWith(
        QStringLiteral("\n\nBitte vergessen Sie nicht den DIP-Schalter\nfür die Default-IP wieder zu deaktivieren")));
    QVERIFY(deviceRow(QStringLiteral("192.168.0.199")));
    QCOMPARE(configRow(QStringLiteral("IP-Adresse"))->text(1), QStringLiteral("192.168.0.61"));
}

void TstTransferWorkflow::lostAfterAddressChange()
{
    // The device takes its new address and then answers nothing: editing ends, a new search is needed.
    TestSite site;
    QVERIFY(openSite(site, R"({"devices": [{"type": "WXF", "ip": "192.168.0.50"}]})", QStringLiteral("192.168.0.50")));
    // Only after openSite(), which needs an answer to its own configuration request. Silenced
    // earlier, the device could not be opened for editing at all.
    QVERIFY(site.command(QStringLiteral("set 192.168.0.50 config silent")));
    edit(QStringLiteral("IP-Adresse"), QStringLiteral("192.168.0.62"));
    m_pPrompt->lstRecords.clear();
    m_pPrompt->lstAnswers = {QMessageBox::Yes};
    widget<QPushButton>("pbSubmitChanges")->click();
    // transfer() is not used because it waits for pbAbort. Here editing is over at the end, and
    // the sign of that is that pbReadConfig can be used again.
    QTRY_VERIFY_WITH_TIMEOUT(widget<QPushButton>("pbReadConfig")->isEnabled(), kTransferBoundMs);
    // What was sent is what the table shows: Abort has nothing to discard and asks nothing.
    QCOMPARE(m_pPrompt->lstRecords.size(), 2);
    QCOMPARE(lastRecord().sKind, QStringLiteral("information"));
    QCOMPARE(lastRecord().sTitle, QStringLiteral("Warnung"));
    QCOMPARE(lastRecord().sText, QStringLiteral("Die Verbindung zum Gerät konnte nicht wiederhergestellt werden:\n\n"
                                                "Die IP-Adresse wurde geändert.\n\nBitte führen Sie eine neue "
                                                "Gerätesuche aus."));
    // Five is the MAX_RECONNECT of the settings, so this line shows that the attempts were used
    // up, and that they went to the new address.
    QVERIFY(logText().contains(QLatin1String(">>INFO: sending configuration request 5 to 192.168.0.62...")));
    QCOMPARE(widget<QTreeWidget>("twConfig")->topLevelItemCount(), 0);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TstTransferWorkflow::failures_data()
{
    // This text is put inside the braces of the device's behaviour object, so it must be a
    // complete JSON member or empty. Empty has a second meaning: failures() then silences the
    // device by command after the first read.
    QTest::addColumn<QString>("sBehaviour");
    QTest::addColumn<QString>("sText");
    QTest::addColumn<QString>("sLogLine");
    QTest::newRow("no acknowledgement")
        << "\"write\": \"silent\""
        << "Das Gerät antwortet nicht in der vorgegebenen Zeit!\nDie Übertragung wird abgebrochen!"
        << ">>ERR: device ACK timeout occoured!";
    QTest::newRow("refused") << "\"write\": \"refuse\""
                             << "Das Gerät hat die Konfiguration abgelehnt!\nDie Übertragung wird abgebrochen!"
                             << ">>ERR: device refused the configuration!";
    // The write itself is acknowledged here and only the read-back fails, so the expected log line
    // is the fifth and last request, not an error about the acknowledgement.
    QTest::newRow("no read-back") << ""
                                  << "Fehler beim Wiederherstellen der Verbindung zum Gerät!\nBitte überprüfen Sie "
                                     "ob das Gerät betriebsbereit ist."
                                  << ">>INFO: sending configuration request 5 to 192.168.0.50...";
}

void TstTransferWorkflow::failures()
{
    QFETCH(QString, sBehaviour);
    QFETCH(QString, sText);
    QFETCH(QString, sLogLine);
    TestSite site;
    const QByteArray baSite =
        QStringLiteral("{\"devices\": [{\"type\": \"WXF\", \"ip\": \"192.168.0.50\", \"behaviour\": {%1}}]}")
            .arg(sBehaviour)
            .toUtf8();
    QVERIFY(openSite(site, baSite, QStringLiteral("192.168.0.50")));
    // The device takes the write, then answers no more requests.
    if (sBehaviour.isEmpty())
        QVERIFY(site.command(QStringLiteral("set 192.168.0.50 config silent")));
    edit(QStringLiteral("Port"), QStringLiteral("4001"));
    QVERIFY(transfer(QMessageBox::Yes));
    QCOMPARE(lastRecord().sKind, QStringLiteral("critical"));
    QCOMPARE(lastRecord().sText, sText);
    // On failure only the last 1500 characters of the log are printed, enough to show how the
    // transfer ended.
    QVERIFY2(logText().contains(sLogLine), qPrintable(logText().right(1500)));
    // Back to editing: the edit still in the table, in red.
    QCOMPARE(configRow(QStringLiteral("Port"))->text(1), QStringLiteral("4001"));
    QCOMPARE(configRow(QStringLiteral("Port"))->foreground(1).color(), QColor(Qt::red));
    QVERIFY(widget<QWidget>("twConfig")->isEnabled());
    // The user can try again at once without repeating the edit.
    QVERIFY(widget<QWidget>("pbSubmitChanges")->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TstTransferWorkflow::firmwareChange()
{
    TestSite site;
    QVERIFY(openSite(
        site, R"({"devices": [{"type": "WXF", "ip": "192.168.0.50", "behaviour": {"firmwareAfterWrite": "393939"}}]})",
        QStringLiteral("192.168.0.50")));
    edit(QStringLiteral("Port"), QStringLiteral("4001"));
    QVERIFY(transfer());
    // The notice about the firmware is the last box. The simulator is told to report 393939 after
    // the write, and the box has to show it as 999.
    QCOMPARE(lastRecord().sTitle, QStringLiteral("Hinweis"));
    QVERIFY2(lastRecord().sText.startsWith(QStringLiteral("Die Firmwareversion wurde geändert:\n\nVorher:  ")),
             qPrintable(lastRecord().sText));
    QVERIFY(lastRecord().sText.endsWith(QLatin1String("\nJetzt: 999")));
    QVERIFY(logText().contains(QLatin1String(">>INFO: firmware version was changed")));
}

// Creates a QApplication, which the window's widgets need. The moc file is included below because
// the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TstTransferWorkflow)
#include "tst_transferworkflow.moc"

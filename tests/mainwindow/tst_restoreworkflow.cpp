// The backup dialog as a technician uses it against the simulated site: the device's backups,
// their preview, deleting them and restoring one, which the device takes, refuses or never answers.
#include "backupfile.h"
#include "lorimet.h"
#include "modaldriver.h"
#include "scriptedprompt.h"
#include "testsite.h"
#include "windowtest.h"

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>
#include <QTreeWidget>

namespace {
// The tests count the files in the backup folder exactly, so AUTOBACKUP stays off and a backup
// exists there only because a test made it. The timeouts are short enough to run out well inside
// the 5000 ms the tests wait for a transfer to end.
const QByteArray kSettings = "[APPLICATION]\nDEBUG=1\nBACKUP=true\nAUTOBACKUP=false\n"
                             "[SEARCH]\nPING_ACTIVE=false\nLIMITED_BROADCASTS=true\n"
                             "[CONNECT]\nREAD_TIMEOUT=1500\nACK_TIMEOUT=800\nRECONNECT=100\nMAX_RECONNECT=5\n";
const QString kIp = QStringLiteral("192.168.0.50");
// The digits of the MAC address in siteJson() without the colons. Backup names carry them, and
// they decide whether a backup is listed for the device: a name with 001A2B100051 belongs to
// another one.
const QString kMacDigits = QStringLiteral("001A2B100050");
// Offsets into the 128-byte configuration datagram, counted from its first byte. The port takes
// bytes 66 and 67, low byte first, the address bytes 58 to 61 with the last octet at 61, and the
// description bytes 20 to 43.
constexpr int kPortOffset = 66;
constexpr int kLocalIpOffset = 58;
constexpr int kDescriptionOffset = 20;
constexpr int kDescriptionLength = 24;

// The source text, shown while no translator is installed. The German catalog breaks the line
// after "wirklich" instead, so catalogs() can't compare with this constant.
const QString kQuestion =
    QStringLiteral("Soll die ausgewählte Konfiguration\nwirklich in das Gerät übertragen werden ?");
const QString kNoTransfer = QStringLiteral("Es werden keine Daten übertragen.");

// sBehaviour is pasted unchanged between the braces of the behaviour object, so it must be a list
// of JSON members such as "write": "refuse". Empty gives {}, a device with default behaviour.
QByteArray siteJson(const QString& sBehaviour = QString())
{
    return QStringLiteral("{\"devices\": [{\"type\": \"WXF\", \"ip\": \"192.168.0.50\", \"hw\": \"2\", \"sw\": "
                          "\"1.05\", \"mac\": \"00:1A:2B:10:00:50\", \"behaviour\": {%1}}]}")
        .arg(sBehaviour)
        .toUtf8();
}

// The sum the devices check: from the byte after the first ":" to the fourth-last byte.
int checksumSum(const QByteArray& ba)
{
    // In a 128-byte datagram the last byte added is 124; the sum itself lies at 125 and 126. The
    // cast to quint8 matters because char may be signed, and a byte such as 0xA0 would then count
    // as negative. Addition ignores order, so two swapped bytes give the same sum.
    int iSum = 0;
    for (int i = ba.indexOf(':') + 1; i <= ba.size() - 4; ++i)
        iSum += quint8(ba.at(i));
    return iSum;
}

// Stores the sum high byte first, the reverse of the port: 0x1234 puts 0x12 third from the end and
// 0x34 second from the end. Both places lie behind the summed range, so writing them doesn't
// change the sum. Needs at least three bytes. Call it after the last change to the content.
QByteArray withChecksum(QByteArray ba)
{
    const int iSum = checksumSum(ba);
    ba[ba.size() - 3] = char((iSum >> 8) & 0xFF);
    ba[ba.size() - 2] = char(iSum & 0xFF);
    return ba;
}

// Gives a copy that differs in the port and still carries a matching checksum: 4001 is 0x0FA1,
// stored as a1 0f. Without the new sum the backup would count as damaged and would not be sent.
QByteArray withPort(const QByteArray& ba, int iPort)
{
    QByteArray baPort = ba;
    baPort[kPortOffset] = char(iPort & 0xFF);
    baPort[kPortOffset + 1] = char((iPort >> 8) & 0xFF);
    return withChecksum(baPort);
}

// The search is recursive because device rows hang below a group row, where a top-level search
// would miss them. With several matches the first is taken; no match or a null tree gives nullptr,
// so callers can wait for a row to appear.
QTreeWidgetItem* rowNamed(QTreeWidget* pTree, const QString& sText, int iColumn = 0)
{
    return pTree ? pTree->findItems(sText, Qt::MatchExactly | Qt::MatchRecursive, iColumn).value(0) : nullptr;
}

// Reads top-level rows from top to bottom, so comparing the result checks the sort order as well
// as the content. A null tree gives an empty list.
QStringList columnTexts(QTreeWidget* pTree, int iColumn)
{
    QStringList lstTexts;
    for (int i = 0; pTree && i < pTree->topLevelItemCount(); ++i)
        lstTexts << pTree->topLevelItem(i)->text(iColumn);
    return lstTexts;
}

// A click on a backup row, as the user makes it: the row becomes the selected one.
void clickBackup(QDialog* pDialog, const QString& sName)
{
    auto* pTree = ModalDriver::child<QTreeWidget>(pDialog, "twBackups");
    QTreeWidgetItem* pRow = rowNamed(pTree, sName, 4);
    QVERIFY2(pRow, qPrintable(sName));
    // Making the row current from code doesn't emit itemClicked, so the signal is sent by hand
    // afterwards. The selection has to come first, so that slots find the clicked row already
    // current.
    pTree->setCurrentItem(pRow);
    emit pTree->itemClicked(pRow, 0);
}

// click() does nothing on a disabled button, so a test that expects a prompt also needs the button
// to be enabled. Prompts raised by the click are answered from m_pPrompt->lstAnswers, which must
// be filled beforehand.
void clickButton(QDialog* pDialog, const char* pName)
{
    auto* pButton = ModalDriver::child<QPushButton>(pDialog, pName);
    QVERIFY2(pButton, pName);
    pButton->click();
}
} // namespace

// Each test starts a simulated device, has the window find it and read its configuration, and
// saves that as the backup m_sBase. Variants of this backup are then written to disk with one
// property changed and picked in the dialog through m_driver, while m_pPrompt answers the
// questions and records them. The outcome is checked on three sides: the recorded prompts, the
// datagrams the site received and the table in the window. openSite() must come first, since the
// other steps build on m_sBase and the selected device.
class TstRestoreWorkflow : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listAndPreview();
    void deleteOne();
    void deleteAll_data();
    void deleteAll();
    void restoreAcknowledged_data();
    void restoreAcknowledged();
    void restoreMovesDevice();
    void restoreNamesRestoredDescription();
    void restoreNotTaken_data();
    void restoreNotTaken();
    void notRestored_data();
    void notRestored();
    void catalogs_data();
    void catalogs();

private:
    bool openSite(TestSite& site, const QString& sBehaviour = QString());
    // The device's configuration as a manual backup with sComment; its file name.
    QString manualBackup(const QString& sComment);
    // A backup as BackupFile writes it, made sSecondsAgo old on disk.
    QString writeBackup(const QString& sName, const BackupFile& backup, int iSecondsAgo);
    QString backupPath(const QString& sName) const { return filePath(QStringLiteral("backup/") + sName); }
    QStringList backupNames() const;
    QTreeWidgetItem* configRow(const QString& sName) const { return rowNamed(widget<QTreeWidget>("twConfig"), sName); }
    // The configuration datagrams the device at kIp received, in the order recorded; a test proves
    // with it that nothing was sent, or exactly what.
    QList<QByteArray> writesTo(const TestSite& site) const;
    // Opens the dialog, picks sName and restores it; the dialog's own questions are answered by lstAnswers.
    bool restore(const QString& sName, const QList<QMessageBox::StandardButton>& lstAnswers, bool* pbLeftOpen);
    // With no record the index is -1, for which value() gives a default-constructed record. A
    // missing prompt thus shows up as a failed text comparison and not as a crash.
    ScriptedPrompt::Record lastRecord() const { return m_pPrompt->lstRecords.value(m_pPrompt->lstRecords.size() - 1); }

    ModalDriver m_driver;
    QString m_sBase; // the manual backup of the device as it was read
};

void TstRestoreWorkflow::initTestCase()
{
    initSite();
}

void TstRestoreWorkflow::init()
{
    initFolder();
}

// Runs after each test and each data row, so a dialog or wait cursor left behind fails the row
// that caused it. cleanFolder() stands first because a failing QCOMPARE returns at once and would
// skip it.
void TstRestoreWorkflow::cleanup()
{
    cleanFolder();
    QCOMPARE(ModalDriver::openTopLevels(), QStringList());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

bool TstRestoreWorkflow::openSite(TestSite& site, const QString& sBehaviour)
{
    // The site has to be up before the window exists, because the window searches for devices as
    // it starts. Failures are returned as false, since QVERIFY can't be used in a function with a
    // return value; callers wrap the call in QVERIFY.
    if (!site.start(siteJson(sBehaviour))) {
        qWarning() << site.errorString();
        return false;
    }
    makeWindow(kSettings);
    auto* pDevices = widget<QTreeWidget>("twDevices");
    // qWaitFor() keeps the event loop running, without which the device's answers would not be
    // handled. The row is looked up again afterwards, and the wait for twConfig below makes sure
    // there is a configuration to back up.
    if (!QTest::qWaitFor([pDevices]() { return rowNamed(pDevices, kIp) != nullptr; }, 5000))
        return false;
    QTreeWidgetItem* pRow = rowNamed(pDevices, kIp);
    pDevices->setCurrentItem(pRow);
    emit pDevices->itemClicked(pRow, 0);
    widget<QPushButton>("pbReadConfig")->click();
    if (!QTest::qWaitFor([this]() { return widget<QTreeWidget>("twConfig")->topLevelItemCount() > 0; }, 3000))
        return false;
    m_sBase = manualBackup(QStringLiteral("vor dem Umbau"));
    return !m_sBase.isEmpty();
}

QString TstRestoreWorkflow::manualBackup(const QString& sComment)
{
    // The new backup is found by comparing the folder before and after the click, so its name
    // needn't be known. If nothing was added the result is empty and openSite() fails.
    const QStringList lstBefore = backupNames();
    m_pPrompt->lstTexts = QStringList{sComment};
    widget<QPushButton>("pbBackup")->click();
    // Drops the comment prompt, so that tests which count records later start from zero.
    m_pPrompt->lstRecords.clear();
    for (const QString& sName : backupNames()) {
        if (!lstBefore.contains(sName))
            return sName;
    }
    return QString();
}

// The dialog sorts by modification time, so the age given here sets the row's place: 100 lies
// above 200, and 0 means now. Returns sName, so the call can initialise the name a test uses.
QString TstRestoreWorkflow::writeBackup(const QString& sName, const BackupFile& backup, int iSecondsAgo)
{
    const QString sPath = backupPath(sName);
    if (!backup.save(sPath).ok())
        qFatal("cannot write %s", qPrintable(sPath));
    // Dated after saving, because saving sets the time to now. ReadWrite keeps the content, where
    // WriteOnly alone would empty the file, and setFileTime() needs it open. Errors end the run
    // through qFatal(), as the return type rules out QVERIFY.
    QFile file(sPath);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QDateTime::currentDateTime().addSecs(-iSecondsAgo), QFileDevice::FileModificationTime))
        qFatal("cannot date %s", qPrintable(sPath));
    return sName;
}

QStringList TstRestoreWorkflow::backupNames() const
{
    // A missing folder gives an empty list, the same as an empty one.
    return QDir(filePath(QStringLiteral("backup"))).entryList(QDir::Files, QDir::Name);
}

QList<QByteArray> TstRestoreWorkflow::writesTo(const TestSite& site) const
{
    QList<QByteArray> lstWrites;
    for (const TestSite::Record& record : site.records()) {
        // The size check leaves out short messages with the same start, up to six bytes like
        // "(CF:?)", so that only those carrying a configuration count as writes.
        if (record.sDevice == kIp && record.baData.startsWith("(CF:") && record.baData.size() > 6)
            lstWrites << record.baData;
    }
    return lstWrites;
}

// Returns whether the driver could run the dialog, not whether the transfer worked. The
// acknowledgement may still be pending at that point, so callers wait for pbAbort to be enabled
// before they check the result.
bool TstRestoreWorkflow::restore(const QString& sName, const QList<QMessageBox::StandardButton>& lstAnswers,
                                 bool* pbLeftOpen)
{
    m_pPrompt->lstRecords.clear();
    m_pPrompt->lstAnswers = lstAnswers;
    const bool bRun = m_driver.drive([this]() { widget<QPushButton>("pbRestore")->click(); },
                                     [&sName](QDialog* pDialog) {
                                         clickBackup(pDialog, sName);
                                         clickButton(pDialog, "pbLoad");
                                     });
    // The script never closes the dialog itself. If the driver had to, the dialog was still open
    // after pbLoad, which means the backup was not accepted for transfer.
    if (pbLeftOpen)
        *pbLeftOpen = m_driver.closedByDriver();
    return bRun;
}

void TstRestoreWorkflow::listAndPreview()
{
    TestSite site;
    QVERIFY(openSite(site));
    QVERIFY(!widget<QPushButton>("pbRestore")->isHidden());
    const BackupFile base = BackupFile::read(backupPath(m_sBase));
    QVERIFY(!base.m_baBinary.isEmpty());

    // Newest first, by modification time: the names are in another order.
    BackupFile automatic = base;
    automatic.m_bAutomatic = true;
    automatic.m_sComment.clear();
    automatic.m_mapConfig.insert(QStringLiteral("LOCAL_PORT"), QStringLiteral("4001"));
    automatic.m_baBinary = withPort(base.m_baBinary, 4001);
    const QString sAutomatic =
        writeBackup(QStringLiteral("WXF_") + kMacDigits + QStringLiteral("_200101000000.bak"), automatic, 100);
    // Another type ID in the name, no date, an unknown mode, a parameter missing and one the device lacks.
    BackupFile odd = base;
    // Expected in the list as "unbekannt" for the date. The BRV in its name doesn't hide it, since
    // the MAC digits match the device.
    odd.m_dtCreated = QDateTime();
    odd.m_sComment.clear();
    odd.m_mapConfig.remove(QStringLiteral("REMOTE_PORT"));
    odd.m_mapConfig.insert(QStringLiteral("PROTOCOL"), QStringLiteral("ORBEC"));
    const QString sOdd =
        writeBackup(QStringLiteral("BRV_") + kMacDigits + QStringLiteral("_300101000000.bak"), odd, 200);
    {
        // The block ends before the time is set again: QSettings writes its changes at the latest
        // in its destructor, which makes the file new. Dated earlier, it would move to the top of
        // the list.
        QSettings file(backupPath(sOdd), QSettings::IniFormat);
        file.setValue(QStringLiteral("SAVE/MODE"), 7);
    }
    QFile oddFile(backupPath(sOdd));
    QVERIFY(oddFile.open(QIODevice::ReadWrite));
    QVERIFY(oddFile.setFileTime(QDateTime::currentDateTime().addSecs(-200), QFileDevice::FileModificationTime));
    oddFile.close();
    // The backup made by the window is the newest by creation but becomes the oldest on disk, so
    // the expected order is 100, 200, 300 seconds. The foreign backup dated now would stand first
    // if it were listed.
    QFile baseFile(backupPath(m_sBase));
    QVERIFY(baseFile.open(QIODevice::ReadWrite));
    QVERIFY(baseFile.setFileTime(QDateTime::currentDateTime().addSecs(-300), QFileDevice::FileModificationTime));
    baseFile.close();
    // Another device's backup.
    writeBackup(QStringLiteral("WXF_001A2B100051_400101000000.bak"), base, 0);

    // Taken from the main table before the dialog opens. The preview must have this many rows for
    // any backup, even one that lacks a parameter or brings an extra one.
    const int iDeviceRows = widget<QTreeWidget>("twConfig")->topLevelItemCount();
    QVERIFY(m_driver.drive(
        [this]() { widget<QPushButton>("pbRestore")->click(); },
        [&](QDialog* pDialog) {
            QCOMPARE(pDialog->windowTitle(), QStringLiteral("Backupdatei auswählen"));
            auto* pBackups = ModalDriver::child<QTreeWidget>(pDialog, "twBackups");
            auto* pPreview = ModalDriver::child<QTreeWidget>(pDialog, "twConfig");
            auto* pComment = ModalDriver::child<QTextBrowser>(pDialog, "tbComment");
            // A failed check returns from this function only, before pbAbort is clicked. The
            // driver then closes the dialog, so the test doesn't hang in it.
            QVERIFY(pBackups && pPreview && pComment);
            QCOMPARE(columnTexts(pBackups, 4), (QStringList{sAutomatic, sOdd, m_sBase}));
            // The empty middle entry is mode 7, which is neither automatic nor manual.
            QCOMPARE(columnTexts(pBackups, 1), (QStringList{"Ja", "", "Nein"}));
            QCOMPARE(pBackups->topLevelItem(1)->text(0), QStringLiteral("unbekannt"));
            QCOMPARE(pBackups->topLevelItem(2)->text(0),
                     base.m_dtCreated.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
            QCOMPARE(pBackups->topLevelItem(2)->text(2), QStringLiteral("WXF.2"));
            QCOMPARE(pBackups->topLevelItem(2)->text(3), QStringLiteral("1.05"));
            // Nothing is selected when the dialog opens, so the buttons that act on one backup are
            // locked, while deleting the whole list is possible.
            QVERIFY(!ModalDriver::child<QPushButton>(pDialog, "pbLoad")->isEnabled());
            QVERIFY(!ModalDriver::child<QPushButton>(pDialog, "pbDelete")->isEnabled());
            QVERIFY(ModalDriver::child<QPushButton>(pDialog, "pbDeleteAll")->isEnabled());
            QVERIFY(!pComment->isVisible());

            // The port the backup would bring back is marked, with the device's value to compare.
            clickBackup(pDialog, sAutomatic);
            QVERIFY(ModalDriver::child<QPushButton>(pDialog, "pbLoad")->isEnabled());
            QVERIFY(ModalDriver::child<QPushButton>(pDialog, "pbDelete")->isEnabled());
            QCOMPARE(pPreview->topLevelItemCount(), iDeviceRows);
            QTreeWidgetItem* pPort = rowNamed(pPreview, QStringLiteral("Port"));
            QVERIFY(pPort);
            QCOMPARE(pPort->text(1), QStringLiteral("4001"));
            // Red means the backup differs from the device: 4001 here against 4000 there, the
            // latter in the tooltip. Being enabled without further flags, the row can be read but
            // neither selected nor edited.
            QCOMPARE(pPort->foreground(1).color(), QColor(Qt::red));
            QCOMPARE(pPort->toolTip(1), QStringLiteral("Aktueller Wert im Gerät: 4000"));
            QCOMPARE(pPort->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
            QTreeWidgetItem* pAddress = rowNamed(pPreview, QStringLiteral("IP-Adresse"));
            QCOMPARE(pAddress->text(1), kIp);
            // The address is equal on both sides, so it gets neither the colour nor a tooltip.
            QVERIFY(pAddress->foreground(1).color() != QColor(Qt::red));
            QVERIFY(pAddress->toolTip(1).isEmpty());
            QCOMPARE(rowNamed(pPreview, QStringLiteral("Redundanz IP"))->text(1),
                     QStringLiteral("0.0.0.0 (deaktiviert)"));
            // MAC address and module rows carry no flags at all and so appear greyed out, unlike
            // the port row.
            QCOMPARE(rowNamed(pPreview, QStringLiteral("MAC-Adresse"))->flags(), Qt::ItemFlags(Qt::NoItemFlags));
            QCOMPARE(rowNamed(pPreview, QStringLiteral("Modul 1"))->flags(), Qt::ItemFlags(Qt::NoItemFlags));
            // The comment was cleared in this backup, so the box stays hidden instead of showing
            // an empty one.
            QVERIFY(!pComment->isVisible());

            // Only the device's parameters; one the backup lacks is empty, and differs.
            clickBackup(pDialog, sOdd);
            QCOMPARE(pPreview->topLevelItemCount(), iDeviceRows);
            QVERIFY(!rowNamed(pPreview, QStringLiteral("Protokoll")));
            QTreeWidgetItem* pRemotePort = rowNamed(pPreview, QStringLiteral("Server Port"));
            QCOMPARE(pRemotePort->text(1), QString());
            QCOMPARE(pRemotePort->foreground(1).color(), QColor(Qt::red));

            clickBackup(pDialog, m_sBase);
            QVERIFY(pComment->isVisible());
            QCOMPARE(pComment->toPlainText(), QStringLiteral("Kommentar:\n\"vor dem Umbau\""));
            // This backup was read from the device just before, so a red row would mean the
            // comparison reports a difference that isn't there.
            for (int i = 0; i < pPreview->topLevelItemCount(); ++i)
                QVERIFY2(pPreview->topLevelItem(i)->foreground(1).color() != QColor(Qt::red),
                         qPrintable(pPreview->topLevelItem(i)->text(0)));
            clickButton(pDialog, "pbAbort");
        }));
    // The dialog closed through pbAbort. Looking at backups must raise no prompt and remove
    // nothing: the four files are the manual, the automatic, the odd and the foreign one.
    QVERIFY(!m_driver.closedByDriver());
    QVERIFY(m_pPrompt->lstRecords.isEmpty());
    QCOMPARE(backupNames().size(), 4);
    QVERIFY(!widget<QPushButton>("pbRestore")->isHidden());
}

void TstRestoreWorkflow::deleteOne()
{
    TestSite site;
    QVERIFY(openSite(site));
    const QString sSecond = writeBackup(QStringLiteral("WXF_") + kMacDigits + QStringLiteral("_200101000000.bak"),
                                        BackupFile::read(backupPath(m_sBase)), 100);
    QVERIFY(m_driver.drive([this]() { widget<QPushButton>("pbRestore")->click(); },
                           [&](QDialog* pDialog) {
                               auto* pBackups = ModalDriver::child<QTreeWidget>(pDialog, "twBackups");
                               auto* pComment = ModalDriver::child<QTextBrowser>(pDialog, "tbComment");
                               clickBackup(pDialog, m_sBase);
                               QVERIFY(pComment->isVisible());
                               // Answers are set before each click, since the question is asked
                               // and answered while the click runs. A No has to leave both rows in
                               // place.
                               m_pPrompt->lstAnswers = {QMessageBox::No};
                               clickButton(pDialog, "pbDelete");
                               QCOMPARE(lastRecord().sTitle, QStringLiteral("Frage"));
                               QCOMPARE(lastRecord().sText,
                                        QStringLiteral("Soll die Datei wirklich gelöscht werden ?"));
                               QCOMPARE(pBackups->topLevelItemCount(), 2);

                               m_pPrompt->lstAnswers = {QMessageBox::Yes};
                               clickButton(pDialog, "pbDelete");
                               QCOMPARE(columnTexts(pBackups, 4), QStringList{sSecond});
                               // The selection doesn't move on to the remaining row. Otherwise a
                               // second click on pbDelete would hit a backup the user hadn't
                               // chosen.
                               QVERIFY(!ModalDriver::child<QPushButton>(pDialog, "pbLoad")->isEnabled());
                               QVERIFY(!ModalDriver::child<QPushButton>(pDialog, "pbDelete")->isEnabled());
                               QVERIFY(ModalDriver::child<QPushButton>(pDialog, "pbDeleteAll")->isEnabled());
                               QVERIFY(!pComment->isVisible());
                               QCOMPARE(ModalDriver::child<QTreeWidget>(pDialog, "twConfig")->topLevelItemCount(), 0);

                               clickBackup(pDialog, sSecond);
                               m_pPrompt->lstAnswers = {QMessageBox::Yes};
                               clickButton(pDialog, "pbDelete");
                               QCOMPARE(pBackups->topLevelItemCount(), 0);
                               QVERIFY(!ModalDriver::child<QPushButton>(pDialog, "pbDeleteAll")->isEnabled());
                               // Deleting the last backup one by one leaves the dialog open with
                               // an empty list, whereas pbDeleteAll closes it, as deleteAll()
                               // checks.
                               QVERIFY(pDialog->isVisible());
                               clickButton(pDialog, "pbAbort");
                           }));
    QCOMPARE(backupNames(), QStringList());
    // No backup left: nothing to open any more.
    QVERIFY(widget<QPushButton>("pbRestore")->isHidden());
}

void TstRestoreWorkflow::deleteAll_data()
{
    // Each question is answered Yes up to this count, the next one No.
    QTest::addColumn<int>("iYes");
    QTest::newRow("first question declined") << 0;
    QTest::newRow("second question declined") << 1;
    QTest::newRow("both confirmed") << 2;
}

void TstRestoreWorkflow::deleteAll()
{
    QFETCH(int, iYes);
    // iYes 0 gives one question answered No, 1 gives two answered Yes and No, and 2 gives min(3,
    // 2) = 2, both answered Yes. Only the last deletes, because a No ends the sequence.
    const int iQuestions = qMin(iYes + 1, 2);
    const bool bDeleted = iYes == 2;
    QList<QMessageBox::StandardButton> lstAnswers;
    for (int i = 0; i < iQuestions; ++i)
        lstAnswers << (i < iYes ? QMessageBox::Yes : QMessageBox::No);
    TestSite site;
    QVERIFY(openSite(site));
    const BackupFile base = BackupFile::read(backupPath(m_sBase));
    writeBackup(QStringLiteral("WXF_") + kMacDigits + QStringLiteral("_200101000000.bak"), base, 100);
    const QString sForeign = writeBackup(QStringLiteral("WXF_001A2B100051_200101000000.bak"), base, 100);

    bool bOpenAfter = false;
    QVERIFY(m_driver.drive([this]() { widget<QPushButton>("pbRestore")->click(); },
                           [&](QDialog* pDialog) {
                               m_pPrompt->lstAnswers = lstAnswers;
                               clickButton(pDialog, "pbDeleteAll");
                               // Read inside the script, because after drive() the dialog is
                               // closed in any case: the driver shuts it if a question was
                               // declined.
                               bOpenAfter = pDialog->isVisible();
                           }));
    QCOMPARE(m_pPrompt->lstRecords.size(), iQuestions);
    QCOMPARE(m_pPrompt->lstRecords.at(0).sTitle, QStringLiteral("Frage"));
    QCOMPARE(m_pPrompt->lstRecords.at(0).sText,
             QStringLiteral("Sollen alle angezeigten Backupdateien wirklich gelöscht werden ?"));
    if (iQuestions > 1)
        QCOMPARE(m_pPrompt->lstRecords.at(1).sText, QStringLiteral("Ganz sicher ?"));
    QCOMPARE(bOpenAfter, !bDeleted);
    // Another device's backup is never listed, so never deleted.
    QCOMPARE(backupNames().size(), bDeleted ? 1 : 3);
    QVERIFY(backupNames().contains(sForeign));
    // With the foreign backup as the one left over, the button is hidden although the folder isn't
    // empty: what counts is whether this device has a backup.
    QCOMPARE(widget<QPushButton>("pbRestore")->isHidden(), bDeleted);
}

void TstRestoreWorkflow::restoreAcknowledged_data()
{
    QTest::addColumn<int>("iPort");
    QTest::addColumn<bool>("bSwapped");
    QTest::newRow("another port") << 4001 << false;
    // 4000 is a0 0f; 0f a0 sums the same and is port 40975.
    QTest::newRow("same checksum sum, other bytes") << 40975 << true;
}

void TstRestoreWorkflow::restoreAcknowledged()
{
    QFETCH(int, iPort);
    QFETCH(bool, bSwapped);
    TestSite site;
    QVERIFY(openSite(site));
    BackupFile backup = BackupFile::read(backupPath(m_sBase));
    const QByteArray baDevice = backup.m_baBinary;
    // Swapping two bytes leaves the sum as it is, so the old checksum still fits and
    // withChecksum() isn't needed. Together with the stored sum set below, a comparison by
    // checksum alone would call this backup identical and not send it.
    if (bSwapped) {
        backup.m_baBinary = baDevice;
        backup.m_baBinary[kPortOffset] = baDevice.at(kPortOffset + 1);
        backup.m_baBinary[kPortOffset + 1] = baDevice.at(kPortOffset);
        QCOMPARE(checksumSum(backup.m_baBinary), checksumSum(baDevice));
    } else {
        backup.m_baBinary = withPort(baDevice, iPort);
    }
    // Puts the port together low byte first: a1 and 0f give 0x0FA1, which is 4001. It guards the
    // test's own data, as the expected texts below use iPort.
    QCOMPARE(quint8(backup.m_baBinary.at(kPortOffset)) | quint8(backup.m_baBinary.at(kPortOffset + 1)) << 8, iPort);
    backup.m_mapConfig.insert(QStringLiteral("LOCAL_PORT"), QString::number(iPort));
    // Its stored sum as a backup of the device's own configuration would carry it.
    backup.m_iChecksum = checksumSum(baDevice);
    const QString sName =
        writeBackup(QStringLiteral("WXF_") + kMacDigits + QStringLiteral("_200101000000.bak"), backup, 0);

    // Starts as true, so the check fails if restore() doesn't set it.
    bool bLeftOpen = true;
    QVERIFY(restore(sName, {QMessageBox::Yes}, &bLeftOpen));
    QVERIFY(!bLeftOpen);
    const ScriptedPrompt::Record question = m_pPrompt->lstRecords.value(0);
    QCOMPARE(question.sKind, QStringLiteral("question"));
    QCOMPARE(question.sTitle, QStringLiteral("Frage"));
    QCOMPARE(question.sText, kQuestion);
    // The question lists just the values that would change, the device's on the left and the
    // backup's on the right.
    QCOMPARE(question.sDetails, QStringLiteral("Port: 4000 → %1").arg(iPort));

    // pbAbort is locked while the transfer runs, so its release marks the end. Before that, the
    // last record would still be the question.
    QTRY_VERIFY_WITH_TIMEOUT(widget<QPushButton>("pbAbort")->isEnabled(), 5000);
    QCOMPARE(lastRecord().sTitle, QStringLiteral("Übertragung erfolgreich!"));
    // The stored datagram went out as it was stored.
    const QList<QByteArray> lstWrites = writesTo(site);
    // One write, byte for byte the stored datagram, shows that it isn't rebuilt from the values in
    // m_mapConfig. Afterwards the table shows the new port in black, as a value the device holds.
    QCOMPARE(lstWrites.size(), 1);
    QCOMPARE(lstWrites.at(0), backup.m_baBinary);
    QCOMPARE(configRow(QStringLiteral("Port"))->text(1), QString::number(iPort));
    QCOMPARE(configRow(QStringLiteral("Port"))->foreground(1).color(), QColor(Qt::black));
    QVERIFY(logText().contains(
        QStringLiteral(">>SEND: restoring backup via datagram (%1 bytes) to ip %2...").arg(baDevice.size()).arg(kIp)));
    QVERIFY(widget<QPushButton>("pbRestore")->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TstRestoreWorkflow::restoreMovesDevice()
{
    // A backup from before the device got its present address takes it back there.
    TestSite site;
    QVERIFY(openSite(site));
    BackupFile backup = BackupFile::read(backupPath(m_sBase));
    backup.m_baBinary[kLocalIpOffset + 3] = char(60);
    backup.m_baBinary = withChecksum(backup.m_baBinary);
    const QString sName =
        writeBackup(QStringLiteral("WXF_") + kMacDigits + QStringLiteral("_200101000000.bak"), backup, 0);

    QVERIFY(restore(sName, {QMessageBox::Yes}, nullptr));
    QCOMPARE(m_pPrompt->lstRecords.value(0).sDetails, QStringLiteral("IP-Adresse: 192.168.0.50 → 192.168.0.60"));
    // The site reports the move once the device has its new address. The window has to follow it
    // there, and its list must show the device under the new address without keeping the old row.
    QVERIFY(site.waitForLine(QStringLiteral("moved 192.168.0.50 192.168.0.60")));
    QTRY_VERIFY_WITH_TIMEOUT(widget<QPushButton>("pbAbort")->isEnabled(), 5000);
    QCOMPARE(lastRecord().sTitle, QStringLiteral("Übertragung erfolgreich!"));
    QVERIFY2(lastRecord().sText.contains(QLatin1String("IP-Adresse:\t192.168.0.60\n")), qPrintable(lastRecord().sText));
    QVERIFY(rowNamed(widget<QTreeWidget>("twDevices"), QStringLiteral("192.168.0.60")));
    QVERIFY(!rowNamed(widget<QTreeWidget>("twDevices"), kIp));
    QCOMPARE(configRow(QStringLiteral("IP-Adresse"))->text(1), QStringLiteral("192.168.0.60"));
}

void TstRestoreWorkflow::restoreNamesRestoredDescription()
{
    // The device takes the backup's description: the success box, the list and the details name it,
    // also when the device is selected again.
    TestSite site;
    QVERIFY(openSite(site));
    BackupFile backup = BackupFile::read(backupPath(m_sBase));
    // \xA0 is the no-break space in Latin-1, and the N after it ends the escape as it is no hex
    // digit. The name has 10 bytes, so the loop fills the other 14 of the field with zeros and
    // nothing of the old description remains.
    const QByteArray baName("Lager\xA0Nord");
    for (int i = 0; i < kDescriptionLength; ++i)
        backup.m_baBinary[kDescriptionOffset + i] = i < baName.size() ? baName.at(i) : '\0';
    backup.m_baBinary = withChecksum(backup.m_baBinary);
    const QString sName =
        writeBackup(QStringLiteral("WXF_") + kMacDigits + QStringLiteral("_200101000000.bak"), backup, 0);

    QVERIFY(restore(sName, {QMessageBox::Yes}, nullptr));
    QTRY_VERIFY_WITH_TIMEOUT(widget<QPushButton>("pbAbort")->isEnabled(), 5000);
    const QString sDescription = QString::fromLatin1(baName);
    QCOMPARE(lastRecord().sTitle, QStringLiteral("Übertragung erfolgreich!"));
    QVERIFY2(lastRecord().sText.endsWith(QStringLiteral("\nBeschreibung:\t\"") + sDescription + QLatin1Char('"')),
             qPrintable(lastRecord().sText));
    auto* pDevices = widget<QTreeWidget>("twDevices");
    QCOMPARE(rowNamed(pDevices, kIp)->text(1), sDescription);
    // Looks the row up anew at each call, since selecting a device may rebuild the list and leave
    // an old pointer dangling. A missing row gives an empty text, which fails the comparison.
    auto detail = [this]() {
        QTreeWidgetItem* pRow =
            widget<QTreeWidget>("twDeviceInfo")->findItems(QStringLiteral("Beschreibung"), Qt::MatchExactly).value(0);
        return pRow ? pRow->text(1) : QString();
    };
    QCOMPARE(detail(), QStringLiteral(": ") + sDescription);

    // Leaving the configuration unlocks the device list. The second click then shows whether the
    // new description was stored for the device or merely written into the visible row.
    widget<QPushButton>("pbAbort")->click();
    QTRY_VERIFY(pDevices->isEnabled());
    emit pDevices->itemClicked(rowNamed(pDevices, kIp), 0);
    QCOMPARE(detail(), QStringLiteral(": ") + sDescription);
}

void TstRestoreWorkflow::restoreNotTaken_data()
{
    QTest::addColumn<QString>("sBehaviour");
    QTest::addColumn<QString>("sText");
    // The first column goes into siteJson() as it stands. It changes how the device treats writes,
    // so openSite() can still find it and read its configuration.
    QTest::newRow("refused") << "\"write\": \"refuse\""
                             << "Das Gerät hat die Konfiguration abgelehnt!\nDie Übertragung wird abgebrochen!";
    QTest::newRow("no acknowledgement")
        << "\"write\": \"silent\""
        << "Das Gerät antwortet nicht in der vorgegebenen Zeit!\nDie Übertragung wird abgebrochen!";
}

void TstRestoreWorkflow::restoreNotTaken()
{
    QFETCH(QString, sBehaviour);
    QFETCH(QString, sText);
    TestSite site;
    QVERIFY(openSite(site, sBehaviour));
    BackupFile backup = BackupFile::read(backupPath(m_sBase));
    backup.m_baBinary = withPort(backup.m_baBinary, 4001);
    const QString sName =
        writeBackup(QStringLiteral("WXF_") + kMacDigits + QStringLiteral("_200101000000.bak"), backup, 0);

    QVERIFY(restore(sName, {QMessageBox::Yes}, nullptr));
    // Checked for the silent device only: it leaves the window waiting for the 800 ms of
    // ACK_TIMEOUT, while a refusal could end the transfer before these lines run.
    if (sBehaviour.contains(QLatin1String("silent"))) {
        // Waiting for the acknowledgement: everything locked, the restore named in the status bar.
        QCOMPARE(m_pWindow->statusBar()->currentMessage(), QStringLiteral("Stelle Backup wieder her..."));
        QVERIFY(!widget<QWidget>("pbAbort")->isEnabled());
        QVERIFY(!widget<QWidget>("twConfig")->isEnabled());
        QVERIFY(!widget<QWidget>("pbRestore")->isEnabled());
        QVERIFY(QApplication::overrideCursor());
    }
    QTRY_VERIFY_WITH_TIMEOUT(widget<QPushButton>("pbAbort")->isEnabled(), 5000);
    QCOMPARE(lastRecord().sKind, QStringLiteral("critical"));
    QCOMPARE(lastRecord().sText, sText);
    // One write even without an answer: the datagram is not repeated after the timeout.
    QCOMPARE(writesTo(site), QList<QByteArray>{backup.m_baBinary});

    // Back to editing as after a transfer that was not taken: the table shows what was not
    // restored, in red, and the handler holds the device's configuration again.
    QCOMPARE(configRow(QStringLiteral("Port"))->text(1), QStringLiteral("4001"));
    QCOMPARE(configRow(QStringLiteral("Port"))->foreground(1).color(), QColor(Qt::red));
    QCOMPARE(configRow(QStringLiteral("IP-Adresse"))->foreground(1).color(), QColor(Qt::black));
    QVERIFY(widget<QWidget>("twConfig")->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Submitting compares the table with the configuration held for the device, so 4000 on the
    // left proves that the failed restore didn't replace it. The No keeps this from sending
    // anything.
    m_pPrompt->lstRecords.clear();
    m_pPrompt->lstAnswers = {QMessageBox::No};
    widget<QPushButton>("pbSubmitChanges")->click();
    QCOMPARE(lastRecord().sDetails, QStringLiteral("Port: 4000 → 4001"));
    // The device's own configuration, backed up before, is what the handler holds.
    bool bLeftOpen = false;
    // Needs no answers, because an identical backup raises a notice and no question. Had the
    // rejected datagram been kept as the device's, this one would differ by its port and the
    // question would appear.
    QVERIFY(restore(m_sBase, {}, &bLeftOpen));
    QVERIFY(bLeftOpen);
    QCOMPARE(lastRecord().sText, QStringLiteral("Backup und aktuelle Gerätekonfiguration sind identisch\n"
                                                "Eine erneute Übertragung ist nicht erforderlich."));
    QCOMPARE(writesTo(site).size(), 1);
}

void TstRestoreWorkflow::notRestored_data()
{
    QTest::addColumn<QString>("sCase");
    QTest::addColumn<QString>("sKind");
    QTest::addColumn<QString>("sText");
    QTest::addColumn<QString>("sLogLine");
    // An empty log text means that no log line is checked; this is a notice and not an error.
    QTest::newRow("identical") << "identical"
                               << "information"
                               << "Backup und aktuelle Gerätekonfiguration sind identisch\nEine erneute Übertragung "
                                  "ist nicht erforderlich."
                               << "";
    // The message names the types in full, while the log gives their three-letter codes.
    QTest::newRow("another type")
        << "type"
        << "critical"
        << "Die Sicherungsdatei enthält die Konfiguration eines anderen Gerätetyps:\n\nSicherung:\t\"Brevik\"\n"
           "Gerät:\t\"Wexford\"\n\n" +
               kNoTransfer
        << "not restored: configuration of type \"BRV\", device type \"WXF\"";
    QTest::newRow("no datagram") << "empty"
                                 << "critical"
                                 << "Die Sicherungsdatei enthält keine gültige Gerätekonfiguration.\n" + kNoTransfer
                                 << "not restored: no configuration datagram";
    QTest::newRow("other length") << "length"
                                  << "critical"
                                  << "Die Konfiguration der Sicherungsdatei passt nicht zum Gerät:\n\nSicherung:\t129 "
                                     "Bytes\nGerät:\t128 Bytes\n\n" +
                                         kNoTransfer
                                  << "not restored: 129 bytes, device configuration 128 bytes";
    QTest::newRow("damaged") << "damaged"
                             << "critical"
                             << "Die Konfiguration der Sicherungsdatei ist beschädigt:\n\nDie Prüfsumme ist "
                                "fehlerhaft!\n\n" +
                                    kNoTransfer
                             << "not restored: checksum error";
}

void TstRestoreWorkflow::notRestored()
{
    QFETCH(QString, sCase);
    QFETCH(QString, sKind);
    QFETCH(QString, sText);
    QFETCH(QString, sLogLine);
    TestSite site;
    QVERIFY(openSite(site));
    BackupFile backup = BackupFile::read(backupPath(m_sBase));
    // A reference, so the changes below go straight into the backup that is written. The size is
    // checked first because the "other length" row expects the numbers 129 and 128.
    QByteArray& ba = backup.m_baBinary;
    QCOMPARE(ba.size(), 128);
    if (sCase == QLatin1String("type")) {
        // Bytes 4 to 6 hold the type code, right behind "(CF:". The checksum is renewed so that
        // the type is the one thing wrong, and the file name still says WXF, so the type must come
        // from the datagram.
        ba.replace(4, 3, "BRV");
        ba = withChecksum(ba);
    } else if (sCase == QLatin1String("empty")) {
        ba.clear();
    } else if (sCase == QLatin1String("length")) {
        // Goes in ahead of the checksum, at byte 125, which makes 129 bytes. With the sum written
        // again, the length is the only mismatch.
        ba.insert(ba.size() - 3, '\0');
        ba = withChecksum(ba);
    } else if (sCase == QLatin1String("damaged")) {
        // Raises the low port byte from a0 to a1 and leaves the checksum alone, so the stored sum
        // is one too small.
        ba[kPortOffset] = char(quint8(ba.at(kPortOffset)) + 1);
    }
    const QString sName =
        writeBackup(QStringLiteral("WXF_") + kMacDigits + QStringLiteral("_200101000000.bak"), backup, 0);

    bool bLeftOpen = false;
    // The Yes is there in case a question does come: the transfer would then start and be caught
    // by the checks on records and writes below.
    QVERIFY(restore(sName, {QMessageBox::Yes}, &bLeftOpen));
    // Nothing asked, nothing sent; the dialog stays for another choice.
    QVERIFY(bLeftOpen);
    QCOMPARE(m_pPrompt->lstRecords.size(), 1);
    QCOMPARE(lastRecord().sKind, sKind);
    QCOMPARE(lastRecord().sTitle,
             sKind == QLatin1String("critical") ? QStringLiteral("Fehler") : QStringLiteral("Hinweis"));
    QCOMPARE(lastRecord().sText, sText);
    if (!sLogLine.isEmpty())
        QVERIFY2(logText().contains(QStringLiteral(">>ERR: backup file \"%1\" %2").arg(sName, sLogLine)),
                 qPrintable(logText().right(800)));
    // Sending and recording take a moment, so an empty list straight away would prove little. The
    // wait runs the event loop and gives a datagram sent by mistake time to arrive.
    QTest::qWait(200);
    QVERIFY(writesTo(site).isEmpty());
    QCOMPARE(configRow(QStringLiteral("Port"))->text(1), QStringLiteral("4000"));
    QVERIFY(widget<QWidget>("pbAbort")->isEnabled());
    QVERIFY(widget<QWidget>("twConfig")->isEnabled());
}

void TstRestoreWorkflow::catalogs_data()
{
    QTest::addColumn<QString>("sLanguage");
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<QStringList>("lstHeader");
    QTest::addColumn<QString>("sLoad");
    QTest::addColumn<QString>("sDisabled");
    QTest::addColumn<QString>("sQuestionTitle");
    QTest::addColumn<QString>("sQuestion");
    // These texts stand in the catalogs and not in the code, so rewording one there needs a change
    // here too.
    QTest::newRow("en") << "en"
                        << "Select backup file" << QStringList{"Creation date", "Auto", "HW", "SW", "Filename"}
                        << "Restore configuration"
                        << "0.0.0.0 (disabled)"
                        << "Question"
                        << "Are you really sure to overwrite device\nwith selected backup file ?";
    // The German catalog moves the line break of the question.
    QTest::newRow("de") << "de"
                        << "Backupdatei auswählen" << QStringList{"Erstellungsdatum", "Auto", "HW", "SW", "Dateiname"}
                        << "Konfiguration wiederherstellen"
                        << "0.0.0.0 (deaktiviert)"
                        << "Frage"
                        << "Soll die ausgewählte Konfiguration wirklich\nin das Gerät übertragen werden ?";
}

void TstRestoreWorkflow::catalogs()
{
    QFETCH(QString, sLanguage);
    QFETCH(QString, sTitle);
    QFETCH(QStringList, lstHeader);
    QFETCH(QString, sLoad);
    QFETCH(QString, sDisabled);
    QFETCH(QString, sQuestionTitle);
    QFETCH(QString, sQuestion);
    TestSite site;
    QVERIFY(openSite(site));
    BackupFile backup = BackupFile::read(backupPath(m_sBase));
    backup.m_baBinary = withPort(backup.m_baBinary, 4001);
    const QString sName =
        writeBackup(QStringLiteral("WXF_") + kMacDigits + QStringLiteral("_200101000000.bak"), backup, 0);

    // Installed after openSite(), so the main window is built with the source texts and the dialog
    // opened later gets the translated ones.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/language/Resources/lan_") + sLanguage + QStringLiteral(".qm")));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    m_pPrompt->lstRecords.clear();
    // The No keeps the device untouched and the dialog open after pbLoad, so that pbAbort can
    // close it. The question is checked through the record it leaves.
    m_pPrompt->lstAnswers = {QMessageBox::No};
    const bool bRun = m_driver.drive(
        [this]() { widget<QPushButton>("pbRestore")->click(); },
        [&](QDialog* pDialog) {
            QCOMPARE(pDialog->windowTitle(), sTitle);
            QTreeWidgetItem* pHeader = ModalDriver::child<QTreeWidget>(pDialog, "twBackups")->headerItem();
            QStringList lstShown;
            for (int i = 0; i < pHeader->columnCount(); ++i)
                lstShown << pHeader->text(i);
            QCOMPARE(lstShown, lstHeader);
            QCOMPARE(ModalDriver::child<QPushButton>(pDialog, "pbLoad")->text(), sLoad);
            clickBackup(pDialog, sName);
            // The row is found under the same name in both languages; its value is what the
            // catalog changes.
            QCOMPARE(
                rowNamed(ModalDriver::child<QTreeWidget>(pDialog, "twConfig"), QStringLiteral("Redundanz IP"))->text(1),
                sDisabled);
            clickButton(pDialog, "pbLoad");
            clickButton(pDialog, "pbAbort");
        });
    // Removed before the next check that could end the test, so the following row starts without
    // this language.
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(bRun);
    QCOMPARE(lastRecord().sTitle, sQuestionTitle);
    QCOMPARE(lastRecord().sText, sQuestion);
}

// Supplies main() with a QApplication, which the widgets need. The class has Q_OBJECT and is
// defined in a .cpp, so its moc output must be included below.
QTEST_MAIN(TstRestoreWorkflow)
#include "tst_restoreworkflow.moc"

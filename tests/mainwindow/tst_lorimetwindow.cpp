// The main window's frame: its widgets as constructed, the settings it writes
// back when it closes, and a second copy meeting a busy port 9000.
#include "devicesearch.h"
#include "globaldata.h"
#include "lorimet.h"
#include "scriptedprompt.h"
#include "testfiles.h"
#include "testnetwork.h"
#include "testwindow.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>

#include <cstdio>
#include <memory>

namespace {
// Tries to bind UDP port 9000 exclusively and reports whether that worked. The probe socket closes
// when the function returns, so the check does not hold the port itself. The answer is only a
// snapshot, which is why callers poll it with QTRY_VERIFY instead of asking once.
bool portIsFree()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, 9000, QAbstractSocket::DontShareAddress);
}

// The second copy, run as a child process: reports its prompt on stdout the
// moment it is shown, since the window ends the process right after it.
class ReportingPrompt : public ScriptedPrompt
{
public:
    // Writes one line of three fields separated by '|'. The text is percent-encoded because it
    // holds line breaks and could hold a '|', either of which would spoil the split in
    // secondCopyOnBusyPort. The title goes out as it is, so it must not contain a '|'.
    void critical(QWidget*, const QString& sTitle, const QString& sText) override
    {
        std::printf("critical|%s|%s\n", sTitle.toUtf8().constData(), sText.toUtf8().toPercentEncoding().constData());
        // Stdout is a pipe here and therefore buffered; without the flush the line could be lost
        // if the process ends without the usual stdio cleanup.
        std::fflush(stdout);
    }
};

// Takes the settings folder from argv[2], which main guarantees by checking argc first. The word
// "constructed" and exit code 3 are reached only if the Lorimet constructor returns; the parent
// test expects neither, because with port 9000 taken the process has to end inside the constructor
// with code 0.
int runSecondCopy(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString sDir = QString::fromLocal8Bit(argv[2]);
    // Relative paths used by this process now resolve inside the test's folder instead of the
    // folder inherited from the parent.
    QDir::setCurrent(sDir);
    GlobalData::init(sDir);
    Lorimet window(sDir + QStringLiteral("/settings.ini"), std::make_unique<ReportingPrompt>());
    std::printf("constructed\n");
    return 3;
}
} // namespace

// Qt Test runs the private slots: initTestCase once, then init and cleanup around each test
// function, and around each data row where a matching _data slot exists. So each row gets a fresh
// folder and builds its own window. newWindow is not a slot and is therefore not run as a test.
class TstLorimetWindow : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void initialWidgets_data();
    void initialWidgets();
    void buttonIcons_data();
    void buttonIcons();
    void settingsSwitchWidgets();
    void writeBackOnClose();
    void valuesOutOfRangeTakeTheirDefault();
    void hexSwitchIsWrittenAtOnce();
    void secondCopyOnBusyPort();

private:
    // Some cases hold two windows one after the other.
    std::unique_ptr<Lorimet> newWindow(const QByteArray& baSettings = QByteArray());
};

void TstLorimetWindow::initTestCase()
{
    initSite();
}

void TstLorimetWindow::init()
{
    initFolder();
}

void TstLorimetWindow::cleanup()
{
    cleanFolder();
    // The next case builds a window that needs port 9000, so this waits until the port can be
    // bound again. Windows held in local pointers of a test are already destroyed at this point.
    // QTRY_VERIFY keeps the event loop running while it polls.
    QTRY_VERIFY(portIsFree());
}

// The caller owns the returned window. Destroy it and wait for portIsFree before asking for a
// second one, as settingsSwitchWidgets does.
std::unique_ptr<Lorimet> TstLorimetWindow::newWindow(const QByteArray& baSettings)
{
    return TestWindow::create(m_pDir->path(), baSettings, &m_pPrompt);
}

// One row per widget, describing the window built from empty settings. sText is compared with a
// button's text, a group box's title or a label's text; for trees, the progress bar and the text
// browser it stays empty and is not checked. Tooltip, enabled state and visibility are compared in
// each row.
void TstLorimetWindow::initialWidgets_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sClass");
    QTest::addColumn<QString>("sText");
    QTest::addColumn<QString>("sToolTip");
    QTest::addColumn<bool>("bEnabled");
    QTest::addColumn<bool>("bVisible");

    // clang-format off
    QTest::newRow("pbSearch") << "pbSearch" << "QPushButton" << "Suche Geräte" << "Suche automatisch nach vorhandenen Geräten" << false << true;
    QTest::newRow("pbManualSearch") << "pbManualSearch" << "QPushButton" << "Manuelle Suche" << "Suche gezielt nach Geräten mit bestimmter IP-Adresse" << false << true;
    QTest::newRow("pbReadConfig") << "pbReadConfig" << "QPushButton" << "Bearbeiten" << "Konfiguration aus Gerät auslesen und lokal bearbeiten" << false << true;
    QTest::newRow("pbAbort") << "pbAbort" << "QPushButton" << "Beenden" << "Bearbeitung der lokalen Konfiguration abbrechen" << false << true;
    QTest::newRow("pbSubmitChanges") << "pbSubmitChanges" << "QPushButton" << "Übertragen" << "lokale Konfiguration zum Gerät übertragen" << false << true;
    QTest::newRow("pbTest") << "pbTest" << "QPushButton" << "Test" << "" << false << false;
    QTest::newRow("pbFirmwareUpdate") << "pbFirmwareUpdate" << "QPushButton" << "Update" << "" << false << false;
    QTest::newRow("pbLoad") << "pbLoad" << "QPushButton" << "Importieren" << "Konfiguration aus Datei importieren und in lokaler Konfiguration ablegen" << false << true;
    QTest::newRow("pbSave") << "pbSave" << "QPushButton" << "Exportieren" << "aktuelle Gerätekonfiguration in Datei exportieren" << false << true;
    // Hidden with empty settings. settingsSwitchWidgets covers the other case, where backup=true
    // makes this button visible but leaves it disabled.
    QTest::newRow("pbBackup") << "pbBackup" << "QPushButton" << "Sicherung anlegen" << "Sicherung der zuletzt ausgelesenen Gerätekonfiguration" << false << false;
    QTest::newRow("pbRestore") << "pbRestore" << "QPushButton" << "Wiederherstellen" << "Wiederherstellen der Konfiguration aus Sicherungsdatei" << false << false;
    QTest::newRow("gbDatagram") << "gbDatagram" << "QGroupBox" << "Datagramm" << "" << true << false;
    QTest::newRow("gbSearch") << "gbSearch" << "QGroupBox" << "Suche" << "" << true << true;
    QTest::newRow("gbSelectedDevice") << "gbSelectedDevice" << "QGroupBox" << "Ausgewähltes Gerät" << "" << true << true;
    // The pb prefix does not tell the class: this one is a group box, and pbSearchStatus below is
    // a progress bar. The sClass column pins down the real type.
    QTest::newRow("pbConfig") << "pbConfig" << "QGroupBox" << "Konfiguration" << "" << true << true;
    QTest::newRow("label") << "label" << "QLabel" << "Geräteliste:" << "" << true << true;
    QTest::newRow("lDevicePic") << "lDevicePic" << "QLabel" << "" << "" << true << true;
    QTest::newRow("twDevices") << "twDevices" << "QTreeWidget" << "" << "" << true << true;
    QTest::newRow("twDeviceInfo") << "twDeviceInfo" << "QTreeWidget" << "" << "" << true << true;
    QTest::newRow("twConfig") << "twConfig" << "QTreeWidget" << "" << "" << true << true;
    QTest::newRow("pbSearchStatus") << "pbSearchStatus" << "QProgressBar" << "" << "" << true << true;
    // This row and the next two expect true for enabled and false for visible. The two states are
    // independent in Qt: a hidden widget can still be enabled.
    QTest::newRow("cbLogHex") << "cbLogHex" << "QCheckBox" << "Datagramm als HEX /ASCII ausgeben." << "" << true << false;
    QTest::newRow("pbClear") << "pbClear" << "QPushButton" << "Clear" << "" << true << false;
    QTest::newRow("tbDatagram") << "tbDatagram" << "QTextBrowser" << "" << "" << true << false;
    // clang-format on
}

void TstLorimetWindow::initialWidgets()
{
    QFETCH(QString, sName);
    QFETCH(QString, sClass);
    QFETCH(QString, sText);
    QFETCH(QString, sToolTip);
    QFETCH(bool, bEnabled);
    QFETCH(bool, bVisible);

    auto pWindow = newWindow();
    pWindow->show();
    // isVisible is true only once the widget and all its parents are shown, so the window has to
    // be on screen before the bVisible column means anything.
    QVERIFY(QTest::qWaitForWindowExposed(pWindow.get()));

    auto* pWidget = pWindow->findChild<QWidget*>(sName);
    QVERIFY2(pWidget, qPrintable(sName));
    // className gives the exact class, so replacing a widget with a subclass that has its own
    // Q_OBJECT fails here, although the casts below would still accept it.
    QCOMPARE(QString::fromLatin1(pWidget->metaObject()->className()), sClass);
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        QCOMPARE(pButton->text(), sText);
        // Only the presence of an icon is tested here; buttonIcons compares the drawn images.
        QVERIFY2(!pButton->icon().isNull() || sName == QLatin1String("cbLogHex"), "button without icon");
    } else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget)) {
        QCOMPARE(pGroup->title(), sText);
    } else if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
        QCOMPARE(pLabel->text(), sText);
    }
    QCOMPARE(pWidget->toolTip(), sToolTip);
    QCOMPARE(pWidget->isEnabled(), bEnabled);
    QCOMPARE(pWidget->isVisible(), bVisible);
}

void TstLorimetWindow::buttonIcons_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sFile");
    const QList<QPair<const char*, const char*>> lstIcons{{"pbSearch", "find.png"},
                                                          {"pbManualSearch", "inqury.png"},
                                                          {"pbReadConfig", "configure.png"},
                                                          {"pbAbort", "about.png"},
                                                          {"pbSubmitChanges", "transfer.png"},
                                                          {"pbTest", "focus.png"},
                                                          {"pbFirmwareUpdate", "wrench.png"},
                                                          {"pbLoad", "import.png"},
                                                          {"pbSave", "export.png"},
                                                          {"pbBackup", "Disk-backup-icon.png"},
                                                          {"pbRestore", "back.png"},
                                                          {"cbLogHex", "configure.png"},
                                                          {"pbClear", "trash.png"}};
    // Rows are named after the widget, and the file name is completed to a resource path: find.png
    // becomes :/Lorimet/Resources/find.png.
    for (const auto& icon : lstIcons)
        QTest::newRow(icon.first) << QString::fromLatin1(icon.first)
                                  << QStringLiteral(":/Lorimet/Resources/") + QLatin1String(icon.second);
}

// The icons are decoded only when first drawn: what a button draws, enabled or not, must still be
// its own resource image.
void TstLorimetWindow::buttonIcons()
{
    QFETCH(QString, sName);
    QFETCH(QString, sFile);
    auto pWindow = newWindow();
    pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow.get()));
    auto* pButton = pWindow->findChild<QAbstractButton*>(sName);
    QVERIFY2(pButton, qPrintable(sName));
    const QIcon expected(sFile);
    QVERIFY(!expected.isNull());
    // Both icons are rendered at the size the button really uses, so differences in scaling cannot
    // make them unequal.
    const QSize size = pButton->iconSize();
    // The disabled image is normally generated from the normal one, so the expected icon goes
    // through the same pixmap call with the same mode. The comparison is made on QImage, which
    // compares pixel content.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
        QCOMPARE(pButton->icon().pixmap(size, mode).toImage(), expected.pixmap(size, mode).toImage());
}

// Compares two windows in turn: one from empty settings, then one whose settings switch on the
// datagram group, the backup button and the HEX box.
void TstLorimetWindow::settingsSwitchWidgets()
{
    auto pPlain = newWindow();
    QCOMPARE(pPlain->windowTitle(), QStringLiteral("Lorimet v4.1"));
    // The window is never shown here, so this is the size set at construction, before a window
    // manager could change it.
    QCOMPARE(pPlain->size(), QSize(821, 862));
    auto* pDevices = pPlain->findChild<QTreeWidget*>(QStringLiteral("twDevices"));
    QCOMPARE(pDevices->headerItem()->text(0), QStringLiteral("Typ/IP-Adresse"));
    QCOMPARE(pDevices->headerItem()->text(1), QStringLiteral("Beschreibung"));
    QVERIFY(!pDevices->isSortingEnabled());
    auto* pConfig = pPlain->findChild<QTreeWidget*>(QStringLiteral("twConfig"));
    QVERIFY(pConfig->isHeaderHidden());
    // The header is hidden, but its titles still name the columns for screen readers.
    QCOMPARE(pConfig->headerItem()->text(0), QStringLiteral("Name"));
    QCOMPARE(pConfig->headerItem()->text(1), QStringLiteral("Wert"));
    QVERIFY(!pPlain->findChild<QTreeWidget*>(QStringLiteral("twDeviceInfo"))->rootIsDecorated());
    QCOMPARE(pPlain->findChild<QLabel*>(QStringLiteral("lDevicePic"))->size(), QSize(120, 100));
    const QList<QAction*> lstMenus = pPlain->menuBar()->actions();
    QCOMPARE(lstMenus.size(), 2);
    QCOMPARE(lstMenus.at(0)->text(), QStringLiteral("Drucken"));
    QCOMPARE(lstMenus.at(0)->menu()->actions().value(0)->text(), QStringLiteral("Fenster drucken"));
    QCOMPARE(lstMenus.at(1)->text(), QStringLiteral("Hilfe"));
    QCOMPARE(lstMenus.at(1)->menu()->actions().value(0)->text(), QStringLiteral("Hilfe"));
    QCOMPARE(pPlain->statusBar()->currentMessage(), QStringLiteral("Suche Geräte..."));
    // The first window has to be gone, and its port released, before the second is constructed;
    // otherwise the second would meet a busy port 9000.
    pPlain.reset();
    QTRY_VERIFY(portIsFree());

    // The keys are spelled in different cases and the three switches use 1, true and yes, so this
    // also checks that each of these values counts as on.
    auto pAnalysis = newWindow("[APPLICATION]\nANALYZE=1\nbackup=true\nAnalyzeHex=yes\n");
    pAnalysis->show();
    QVERIFY(QTest::qWaitForWindowExposed(pAnalysis.get()));
    QVERIFY(pAnalysis->findChild<QGroupBox*>(QStringLiteral("gbDatagram"))->isVisible());
    QVERIFY(pAnalysis->findChild<QPushButton*>(QStringLiteral("pbBackup"))->isVisible());
    QVERIFY(!pAnalysis->findChild<QPushButton*>(QStringLiteral("pbBackup"))->isEnabled());
    QVERIFY(pAnalysis->findChild<QCheckBox*>(QStringLiteral("cbLogHex"))->isChecked());
    QVERIFY(pAnalysis->findChild<QPushButton*>(QStringLiteral("pbClear"))->isEnabled());
}

// Starts from empty settings, so the lines found after closing are the program's own defaults.
void TstLorimetWindow::writeBackOnClose()
{
    auto pWindow = newWindow();
    QVERIFY(pWindow->close());
    const QString sContent = QString::fromUtf8(readFile(m_pDir->filePath(QStringLiteral("settings.ini"))));
    // The lists are compared whole, so order counts as well as content: a new key, a renamed one
    // or a changed default must be entered here at its sorted place within its group. Switches
    // such as ANALYZE, AnalyzeHex and DEBUG are not in the list, so they must not be written when
    // the file did not have them.
    const QStringList lstExpected{
        QStringLiteral("[APPLICATION]"),
        QStringLiteral("AUTOBACKUP=true"),
        QStringLiteral("FIRMWARE_BUTTON=false"),
        QStringLiteral("TEST_BUTTON=false"),
        QStringLiteral("[CONNECT]"),
        QStringLiteral("ACK_TIMEOUT=5000"),
        QStringLiteral("MAX_RECONNECT=15"),
        QStringLiteral("READ_TIMEOUT=3000"),
        QStringLiteral("RECONNECT=500"),
        QStringLiteral("[SEARCH]"),
        QStringLiteral("IP_MANUAL="),
        QStringLiteral("LIMITED_BROADCASTS=false"),
        QStringLiteral("MAX_VAL=254"),
        QStringLiteral("MIN_VAL=1"),
        QStringLiteral("PERIOD=20"),
        QStringLiteral("PING_ACTIVE=true"),
        QStringLiteral("PING_PERIOD=1000"),
        QStringLiteral("TIMEOUT=250"),
    };
    // QSettings ends the lines of settings.ini with CR LF on Windows, as Windows' own editors do.
    QStringList lstLines = QString(sContent).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lstLines, lstExpected);
    QVERIFY2(!sContent.contains(QLatin1String("PASS")), "the credential is written only when it verifies");
}

// Follows bad values through reading, logging and writing back. timeout=abc and ACK_TIMEOUT=-5
// return as 250 and 5000, ping_active=no returns as true, and the valid min_val=7 is kept.
void TstLorimetWindow::valuesOutOfRangeTakeTheirDefault()
{
    // Keys in another case are the same keys; a number that does not parse takes its default, a
    // boolean that does not read false counts as true.
    auto pWindow = newWindow("[APPLICATION]\nDEBUG=1\n[search]\ntimeout=abc\nping_active=no\nmin_val=7\n"
                             "[CONNECT]\nACK_TIMEOUT=-5\n");
    // The search's progress timer: a tenth of the default 250 ms.
    auto* pSearch = pWindow->findChild<DeviceSearch*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(pSearch);
    auto* pTimer = pSearch->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(pTimer);
    QCOMPARE(pTimer->interval(), 25);
    const QString sLog = logText();
    // A count of exactly 1 means the message must appear and must not be repeated.
    QCOMPARE(sLog.count(QLatin1String(">>ERR: settings.ini: SEARCH/TIMEOUT=abc is out of range (10 to 60000), "
                                      "using 250.")),
             1);
    QCOMPARE(sLog.count(QLatin1String(">>ERR: settings.ini: CONNECT/ACK_TIMEOUT=-5 is out of range")), 1);
    QVERIFY(pWindow->close());
    const QString sContent =
        QString::fromUtf8(readFile(m_pDir->filePath(QStringLiteral("settings.ini")))).remove(QLatin1Char('\r'));
    // The key keeps the lower case it had in the file. Removing the CR above lets the "\n" in
    // these patterns match on Windows too, and that "\n" stops 250 from matching a longer number
    // such as 2500.
    QVERIFY2(sContent.contains(QLatin1String("timeout=250\n")), qPrintable(sContent));
    QVERIFY2(sContent.contains(QLatin1String("ACK_TIMEOUT=5000\n")), qPrintable(sContent));
    QVERIFY2(sContent.contains(QLatin1String("ping_active=true\n")), qPrintable(sContent));
    QVERIFY2(sContent.contains(QLatin1String("min_val=7\n")), qPrintable(sContent));
    // MAX_VAL was not in the file, so it is added in the program's own spelling.
    QVERIFY2(sContent.contains(QLatin1String("MAX_VAL=254\n")), qPrintable(sContent));
    // The search is case-sensitive, so this proves that the values went back into the existing
    // [search] group and no second group was added beside it.
    QVERIFY2(!sContent.contains(QLatin1String("[SEARCH]")), qPrintable(sContent));
}

void TstLorimetWindow::hexSwitchIsWrittenAtOnce()
{
    auto pWindow = newWindow("[APPLICATION]\nANALYZE=true\n");
    const QString sPath = m_pDir->filePath(QStringLiteral("settings.ini"));
    QVERIFY(!readFile(sPath).contains("AnalyzeHex"));
    pWindow->findChild<QCheckBox*>(QStringLiteral("cbLogHex"))->setChecked(true);
    // The file is read straight after setChecked, with no close and no event loop in between, so
    // the write must happen within the toggle itself.
    QVERIFY(readFile(sPath).contains("AnalyzeHex=true"));
    pWindow->findChild<QCheckBox*>(QStringLiteral("cbLogHex"))->setChecked(false);
    QVERIFY(readFile(sPath).contains("AnalyzeHex=false"));
}

void TstLorimetWindow::secondCopyOnBusyPort()
{
    // The first copy is the real program, started from a folder of its own.
    QTemporaryDir firstDir;
    const QString sProgram = TestFiles::programPath(QStringLiteral("lorimet"));
    const QString sFirstExe = firstDir.filePath(QFileInfo(sProgram).fileName());
    QVERIFY(QFile::copy(sProgram, sFirstExe));
    // Declared after firstDir and so destroyed before it: if a check below leaves the function
    // early, the QProcess destructor ends the program before its folder is removed.
    QProcess first;
    first.setWorkingDirectory(firstDir.path());
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(sFirstExe, QStringList());
    QVERIFY(first.waitForStarted());
    // The port being taken is the sign that the first copy is up; starting the second any earlier
    // would let it win the port.
    QTRY_VERIFY_WITH_TIMEOUT(!portIsFree(), 10000);

    // TIMEOUT=999 differs from the default 250, so a rewrite with defaults would show in the byte
    // comparison at the end.
    const QByteArray baSettings("[APPLICATION]\nDEBUG=1\n[SEARCH]\nTIMEOUT=999\n");
    writeFile(m_pDir->filePath(QStringLiteral("settings.ini")), baSettings);
    QProcess second;
    // Starts this same test executable again; main sees the --second-copy argument and calls
    // runSecondCopy instead of the tests.
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second-copy"), m_pDir->path()});
    QVERIFY(second.waitForFinished(20000));
    const QByteArray baOut = second.readAllStandardOutput();

    // Ended before the comparisons, since a failing QCOMPARE returns at once. It also frees port
    // 9000, which cleanup waits for.
    first.kill();
    first.waitForFinished();

    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    // Tells the two ways out apart: 0 when the window ended the process, 3 when runSecondCopy ran
    // to its end.
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(!baOut.contains("constructed"), baOut.constData());
    // trimmed drops the final line break. A '|' inside the message would arrive as %7C, so exactly
    // three parts are expected.
    const QList<QByteArray> lstParts = baOut.trimmed().split('|');
    QCOMPARE(lstParts.size(), 3);
    QCOMPARE(lstParts.at(0), QByteArray("critical"));
    QCOMPARE(lstParts.at(1), QByteArray("Fehler"));
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(lstParts.at(2))),
             QStringLiteral("Fehler beim Initialisieren des Netzwerks:\n\nEine andere Konfigurationsanwendung ist "
                            "bereits aktiv!\n\nBitte beenden Sie den anderen Klienten und starten Sie diese "
                            "Anwendung neu!"));

    // The refused copy must leave the settings byte for byte as they were.
    QCOMPARE(readFile(m_pDir->filePath(QStringLiteral("settings.ini"))), baSettings);
    const QStringList lstLogs = QDir(m_pDir->filePath(QStringLiteral("logs"))).entryList(QDir::Files);
    QCOMPARE(lstLogs.size(), 1);
    const QByteArray baLog = readFile(m_pDir->filePath(QStringLiteral("logs/")) + lstLogs.first());
    QVERIFY2(baLog.contains("] | >>ERR: error binding socket to port 9000. Application will be closed.\r\n"),
             baLog.constData());
    // The refused start must log its error but no SHUTDOWN entry.
    QVERIFY(!baLog.contains("SHUTDOWN"));
}

// Written out instead of using QTEST_MAIN because the executable has two roles. The choice comes
// before the QApplication is created, since a process may hold only one and runSecondCopy creates
// its own. With other arguments, they are passed on to Qt Test, so its usual options still work.
int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--second-copy") == 0)
        return runSecondCopy(argc, argv);
    QApplication app(argc, argv);
    TstLorimetWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lorimetwindow.moc"

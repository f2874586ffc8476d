// The firmware file check as the technician uses it: the real dialog with its open dialog and
// messages answered by a script, real files in the case's folder, and the main window's button.
#include "firmwareloader.h"
#include "modaldriver.h"
#include "scriptedprompt.h"
#include "testsite.h"
#include "windowtest.h"

#include <QApplication>
#include <QDir>
#include <QPair>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {
// Starts with its own section header, so other sections can be put in front of it.
const QByteArray kSettings = "[SEARCH]\nPING_ACTIVE=false\nLIMITED_BROADCASTS=true\n";

// A file of iSize bytes that starts with baHeader. The header overwrites filler of the same
// length, so the size holds: 1024 bytes with an 8-byte header keep 1016 bytes of filler. iSize
// must be at least the header's length.
QByteArray firmware(int iSize, const QByteArray& baHeader)
{
    QByteArray baFile(iSize, '\x5a');
    baFile.replace(0, baHeader.size(), baHeader);
    return baFile;
}
} // namespace

// Tests the dialog in two settings: alone, with m_pScripted answering, and opened by the main
// window, where the window's own m_pPrompt answers. QtTest calls init() and cleanup() around each
// case and each data row, so folder and script start fresh every time. A slot ending in _data
// supplies the rows for the slot of the same name.
class TstFirmwareLoader : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void checkFiles();
    void refusals_data();
    void refusals();
    void englishTitles();
    void openedFromWindow();
    void buttonFollowsSetting_data();
    void buttonFollowsSetting();

private:
    // Chooses sPath (empty: Cancel) in a fresh click of pbSelect.
    void choose(FirmwareLoader& dialog, const QString& sPath)
    {
        // The answer is set before the click, because click() runs the connected slot before it
        // returns. The outcome can therefore be checked as soon as choose() is back.
        m_pScripted->lstTexts = QStringList{sPath};
        ModalDriver::child<QPushButton>(&dialog, "pbSelect")->click();
    }
    static QStringList infoLines(FirmwareLoader& dialog)
    {
        const QString sText = ModalDriver::child<QPlainTextEdit>(&dialog, "pteInfo")->toPlainText();
        // Splitting an empty text would give one empty line instead of none, and the checks for an
        // untouched dialog would fail.
        return sText.isEmpty() ? QStringList() : sText.split(QLatin1Char('\n'));
    }

    std::unique_ptr<ScriptedPrompt> m_pScripted; // the dialog's own, outside a window
};

void TstFirmwareLoader::initTestCase()
{
    // Some cases start a simulator and search for devices, so the whole program is refused outside
    // a site.
    initSite();
}

void TstFirmwareLoader::init()
{
    initFolder();
    // A new script has no records, so the cases can count from zero. The dialogs get only its raw
    // pointer and, being local to a case, are gone before it is replaced.
    m_pScripted = std::make_unique<ScriptedPrompt>();
}

void TstFirmwareLoader::cleanup()
{
    cleanFolder();
    // Checked after cleanFolder() has destroyed the case's window, so that one is not among what
    // is left.
    QCOMPARE(ModalDriver::openTopLevels(), QStringList());
}

void TstFirmwareLoader::form()
{
    FirmwareLoader dialog(nullptr, m_pScripted.get());
    QCOMPARE(dialog.size(), QSize(501, 367));
    // Position in the parent, then width and height, in pixels. A change to the form's layout has
    // to be repeated here.
    const QList<QPair<const char*, QRect>> lstWidgets = {{"pbSelect", QRect(250, 70, 151, 31)},
                                                         {"leFilename", QRect(90, 80, 113, 20)},
                                                         {"pbFirmwareUpdate", QRect(250, 150, 151, 31)},
                                                         {"pteInfo", QRect(20, 200, 461, 151)}};
    for (const auto& widget : lstWidgets)
        QCOMPARE(ModalDriver::child<QWidget>(&dialog, widget.first)->geometry(), widget.second);
}

// One dialog goes through a good file, a damaged one, a cancelled choice and a second good file.
// Each step is compared with what the steps before it left, so their order matters.
void TstFirmwareLoader::checkFiles()
{
    const QString sFirst = filePath(QStringLiteral("calder.dat"));
    const QString sSecond = filePath(QStringLiteral("calder-neu.dat"));
    const QString sBroken = filePath(QStringLiteral("broken.dat"));
    const QByteArray baFirst = firmware(1024, QByteArray::fromHex("4142434445060009"));
    writeFile(sFirst, baFirst);
    writeFile(sSecond, firmware(512, QByteArray::fromHex("4142434445fe00fe")));
    // The same header as the first file, so the size is what gets it refused: 1000 is no multiple
    // of 512, unlike the 1024 and 512 of the accepted files.
    writeFile(sBroken, firmware(1000, QByteArray::fromHex("4142434445060009")));

    FirmwareLoader dialog(nullptr, m_pScripted.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("FirmwareLoader"));
    choose(dialog, sFirst);
    // One record, the open dialog's own: a good file brings no message.
    QCOMPARE(m_pScripted->lstRecords.size(), 1);
    QCOMPARE(m_pScripted->lstRecords.at(0).sKind, QStringLiteral("open"));
    QCOMPARE(m_pScripted->lstRecords.at(0).sTitle, QStringLiteral("Firmwaredatei öffnen"));
    // Compared with the current folder and not with sFirst, as the two may spell the same folder
    // differently when the temporary path goes through a link.
    QCOMPARE(m_pScripted->lstRecords.at(0).sText, QDir::current().filePath(QStringLiteral("calder.dat")));
    const QStringList lstFirst{QStringLiteral("Filename: \"") + sFirst + QLatin1Char('"'),
                               QStringLiteral("Filesize: 1024 bytes"),
                               QStringLiteral("Id=ABCD"),
                               QStringLiteral("Type=E"),
                               QStringLiteral("Fileversion=6"),
                               QStringLiteral("Datablocks=9")};
    QCOMPARE(infoLines(dialog), lstFirst);
    QCOMPARE(dialog.content(), baFirst);

    // Refused: the message, and what was loaded before stays.
    choose(dialog, sBroken);
    // The open dialog is recorded first and the message after it, so the message is the last
    // record.
    QCOMPARE(m_pScripted->lstRecords.last().sKind, QStringLiteral("critical"));
    QCOMPARE(m_pScripted->lstRecords.last().sTitle, QStringLiteral("Fehler"));
    QCOMPARE(m_pScripted->lstRecords.last().sText, QStringLiteral("Datei ist beschädigt!"));
    QCOMPARE(infoLines(dialog), lstFirst);
    QCOMPARE(dialog.content(), baFirst);

    // Cancel changes nothing; the update button has no action.
    const int iRecords = m_pScripted->lstRecords.size();
    choose(dialog, QString());
    ModalDriver::child<QPushButton>(&dialog, "pbFirmwareUpdate")->click();
    // The cancelled open dialog still counts as one record; the click on the update button adds
    // none.
    QCOMPARE(m_pScripted->lstRecords.size(), iRecords + 1);
    QCOMPARE(infoLines(dialog), lstFirst);

    choose(dialog, sSecond);
    const QStringList lstLines = infoLines(dialog);
    // The text grows, six lines for each accepted file, while the content is replaced: below it is
    // 512 bytes, not 1024 + 512.
    QCOMPARE(lstLines.size(), 12);
    QCOMPARE(lstLines.mid(0, 6), lstFirst);
    // The byte fe appears twice in this header. The version shows it as signed, -2, and the block
    // count as unsigned, 254.
    QCOMPARE(lstLines.mid(6),
             (QStringList{QStringLiteral("Filename: \"") + sSecond + QLatin1Char('"'),
                          QStringLiteral("Filesize: 512 bytes"), QStringLiteral("Id=ABCD"), QStringLiteral("Type=E"),
                          QStringLiteral("Fileversion=-2"), QStringLiteral("Datablocks=254")}));
    QCOMPARE(dialog.content().size(), 512);
}

void TstFirmwareLoader::refusals_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<int>("iSize"); // -1: no such file
    QTest::addColumn<QString>("sMessage");
    QTest::newRow("1000 bytes") << QStringLiteral("a.dat") << 1000 << QStringLiteral("Datei ist beschädigt!");
    // An empty file opens without trouble, so it gets the message for a damaged file and not the
    // one for a failed open.
    QTest::newRow("empty file") << QStringLiteral("empty.dat") << 0 << QStringLiteral("Datei ist beschädigt!");
    QTest::newRow("missing file") << QStringLiteral("gone.dat") << -1 << QStringLiteral("Fehler beim Öffnen!");
    // -2 makes a folder of that name: the path exists, but it cannot be opened as a file.
    QTest::newRow("a folder") << QStringLiteral("folder.dat") << -2 << QStringLiteral("Fehler beim Öffnen!");
}

void TstFirmwareLoader::refusals()
{
    QFETCH(QString, sName);
    QFETCH(int, iSize);
    QFETCH(QString, sMessage);
    const QString sPath = filePath(sName);
    // A size of -1 takes neither branch, so nothing exists at the path.
    if (iSize >= 0)
        writeFile(sPath, QByteArray(iSize, '\0'));
    else if (iSize == -2)
        QVERIFY(QDir().mkdir(sPath));

    FirmwareLoader dialog(nullptr, m_pScripted.get());
    choose(dialog, sPath);
    // The open dialog and one message, with no second message after it.
    QCOMPARE(m_pScripted->lstRecords.size(), 2);
    QCOMPARE(m_pScripted->lstRecords.at(1).sKind, QStringLiteral("critical"));
    QCOMPARE(m_pScripted->lstRecords.at(1).sTitle, QStringLiteral("Fehler"));
    QCOMPARE(m_pScripted->lstRecords.at(1).sText, sMessage);
    QCOMPARE(infoLines(dialog), QStringList());
    // Nothing was loaded before, so a refusal leaves the dialog empty here, where checkFiles()
    // sees the earlier file kept.
    QVERIFY(dialog.content().isEmpty());
}

void TstFirmwareLoader::englishTitles()
{
    // Titles follow the catalog; the two message texts stay as they are.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/language/Resources/lan_en.qm")));
    // Installed before the dialog is built, since its button texts are translated when they are
    // set.
    QCoreApplication::installTranslator(&translator);
    // A size that is refused, so that the title of the error message can be seen too.
    writeFile(filePath(QStringLiteral("a.dat")), QByteArray(1000, '\0'));
    FirmwareLoader dialog(nullptr, m_pScripted.get());
    choose(dialog, filePath(QStringLiteral("a.dat")));
    // The records hold the titles as they were shown, and the buttons are expected to keep their
    // texts, so both can be compared after the catalog is gone.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(m_pScripted->lstRecords.at(0).sTitle, QStringLiteral("Open file"));
    QCOMPARE(m_pScripted->lstRecords.at(1).sTitle, QStringLiteral("Error"));
    QCOMPARE(m_pScripted->lstRecords.at(1).sText, QStringLiteral("Datei ist beschädigt!"));
    QCOMPARE(ModalDriver::child<QPushButton>(&dialog, "pbSelect")->text(), QStringLiteral("Select file"));
    QCOMPARE(ModalDriver::child<QPushButton>(&dialog, "pbFirmwareUpdate")->text(),
             QStringLiteral("Starting Firmware-Update"));
}

void TstFirmwareLoader::openedFromWindow()
{
    TestSite site;
    QVERIFY(openDevice(site, "demo.json", QStringLiteral("192.168.0.21"), kSettings));
    QVERIFY(readConfig());
    // Enabled for a Calder, but the window never shows it.
    auto* pButton = widget<QPushButton>("pbFirmwareUpdate");
    // click() works on a hidden button but does nothing on a disabled one, so the rest of the case
    // depends on this.
    QVERIFY(pButton->isEnabled());
    QVERIFY(pButton->isHidden());

    writeFile(filePath(QStringLiteral("calder.dat")), firmware(512, QByteArray::fromHex("4142434445060009")));
    ModalDriver driver;
    QStringList lstLines;
    // The dialog is modal, so the steps on it are passed in as a function to run while it is open.
    // A failed QCOMPARE in there leaves only that function, before any line is read; lstLines then
    // stays empty and its size check fails as well.
    QVERIFY(driver.drive(
        [pButton] { pButton->click(); },
        [&](QDialog* pDialog) {
            QCOMPARE(pDialog->metaObject()->className(), "FirmwareLoader");
            QCOMPARE(pDialog->parentWidget(), m_pWindow.get());
            // This dialog asks through the window's prompt; an answer put in m_pScripted would not
            // reach it.
            m_pPrompt->lstTexts = QStringList{filePath(QStringLiteral("calder.dat"))};
            ModalDriver::child<QPushButton>(pDialog, "pbSelect")->click();
            // Copied before close(), after which the dialog may no longer exist.
            lstLines = ModalDriver::child<QPlainTextEdit>(pDialog, "pteInfo")->toPlainText().split(QLatin1Char('\n'));
            pDialog->close();
        }));
    QVERIFY(!driver.closedByDriver());
    QCOMPARE(lstLines.size(), 6);
    QCOMPARE(lstLines.at(2), QStringLiteral("Id=ABCD"));
    // The open dialog is the last prompt, so no error message followed it.
    QCOMPARE(promptKinds().last(), QStringLiteral("open"));
}

void TstFirmwareLoader::buttonFollowsSetting_data()
{
    // Selected one after another: the Calder, the Kestrel keyboard, the Calder again.
    QTest::addColumn<QByteArray>("baApplication");
    // Both lists hold one value for each selection, in the order of lstIps.
    QTest::addColumn<QList<bool>>("lstFirmwareShown");
    QTest::addColumn<QList<bool>>("lstTestShown");
    // No key at all hides both buttons for every device.
    QTest::newRow("default") << QByteArray() << QList<bool>{false, false, false} << QList<bool>{false, false, false};
    QTest::newRow("firmware button on") << QByteArray("FIRMWARE_BUTTON=true\n") << QList<bool>{true, false, true}
                                        << QList<bool>{false, false, false};
    // The key in small letters and the value 1 must count like FIRMWARE_BUTTON=true. With both on,
    // each button still appears only for its own device.
    QTest::newRow("both buttons on") << QByteArray("firmware_button=1\nTEST_BUTTON=true\n")
                                     << QList<bool>{true, false, true} << QList<bool>{false, true, false};
    QTest::newRow("firmware button off") << QByteArray("FIRMWARE_BUTTON=false\nTEST_BUTTON=true\n")
                                         << QList<bool>{false, false, false} << QList<bool>{false, true, false};
}

void TstFirmwareLoader::buttonFollowsSetting()
{
    QFETCH(QByteArray, baApplication);
    QFETCH(QList<bool>, lstFirmwareShown);
    QFETCH(QList<bool>, lstTestShown);
    TestSite site;
    const QStringList lstIps{QStringLiteral("192.168.0.21"), QStringLiteral("192.168.0.31"),
                             QStringLiteral("192.168.0.21")};
    // Each row's text ends its lines itself and falls under [APPLICATION]; kSettings then opens
    // the next section. This already selects the first device, and the loop selects it again.
    QVERIFY(openDevice(site, "demo.json", lstIps.at(0), "[APPLICATION]\n" + baApplication + kSettings));
    auto* pFirmware = widget<QPushButton>("pbFirmwareUpdate");
    auto* pTest = widget<QPushButton>("pbTest");
    // The third step returns to the first device, which shows that a button hidden for the
    // keyboard comes back.
    for (int i = 0; i < lstIps.size(); ++i) {
        QVERIFY(selectDevice(lstIps.at(i)));
        QCOMPARE(!pFirmware->isHidden(), lstFirmwareShown.at(i));
        QCOMPARE(!pTest->isHidden(), lstTestShown.at(i));
    }
    // Shown, it is still enabled only once a Calder configuration was read.
    QVERIFY(!pFirmware->isEnabled());
    // The loop ended on the Calder, so this reads a Calder configuration.
    QVERIFY(readConfig());
    QVERIFY(pFirmware->isEnabled());

    // The settings file is read only after the window has closed and written it.
    QVERIFY(m_pWindow->close());
    // Written back under the key's own spelling in the file.
    const QByteArray baWritten = readFile(filePath(QStringLiteral("settings.ini"))).toLower();
    // The first device is a Calder, so its value equals the setting. The default row has no key at
    // the start and must end with false; the row with firmware_button=1 must end with true.
    const QByteArray baLine = lstFirmwareShown.at(0) ? "firmware_button=true" : "firmware_button=false";
    QVERIFY2(baWritten.contains(baLine), baWritten.constData());
}

// The class with Q_OBJECT is declared in a source file and not in a header, so its moc file has to
// be included after it.
QTEST_MAIN(TstFirmwareLoader)
#include "tst_firmwareloader.moc"

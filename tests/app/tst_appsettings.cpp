/*
 * Tests how AppSettings reads and writes an INI file: defaults, spelling of keys, parsing of
 * numbers, booleans and lists, and line ends. init gives a test a fresh temporary folder, and
 * writeIni puts a settings.ini with chosen bytes into it. A _data method supplies the rows for the
 * test of the same name. Tests that write close their AppSettings before they read the file again,
 * so they compare what reached the disk.
 */
#include "appsettings.h"
#include "settingskeys.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Qt Test runs the private slots as tests in the order of their declaration, with init before each
// test and each data row. writeIni is no slot and so is not taken for a test.
class TstAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void defaultsWhenFileOrKeyMissing();
    void keysMatchWhateverTheirCase_data();
    void keysMatchWhateverTheirCase();
    void numbers_data();
    void numbers();
    void booleans_data();
    void booleans();
    void textWithCommaStaysWhole();
    void lists_data();
    void lists();
    void writeLandsOnExistingSpelling();
    void writtenValuesReadBack();
    void crlfFileReadsBack();

private:
    QString writeIni(const QByteArray& baContent);

    std::unique_ptr<QTemporaryDir> m_pDir;
};

// Replacing the pointer deletes the previous folder with its files, so no row finds the
// settings.ini of another.
void TstAppSettings::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
}

// Takes raw bytes, so the test itself decides on the spelling of groups and keys and on the line
// ends.
QString TstAppSettings::writeIni(const QByteArray& baContent)
{
    const QString sPath = m_pDir->filePath(QStringLiteral("settings.ini"));
    TestFiles::writeFile(sPath, baContent);
    return sPath;
}

void TstAppSettings::defaultsWhenFileOrKeyMissing()
{
    // No writeIni here: the folder exists, the file does not.
    const AppSettings missingFile(m_pDir->filePath(QStringLiteral("settings.ini")));
    // 250 and true differ from what an empty value reads as, 0 and false, so these two lines show
    // that the default was used.
    QCOMPARE(missingFile.readInt(SettingsKeys::Timeout, 250), 250);
    QCOMPARE(missingFile.readBool(SettingsKeys::PingActive, true), true);
    // Called without a default, readString gives empty text.
    QCOMPARE(missingFile.readString(SettingsKeys::IpManual), QString());
    QCOMPARE(missingFile.readList(SettingsKeys::IpList), QStringList());
    QVERIFY(!missingFile.contains(SettingsKeys::Debug));
    // Reading must not create the file.
    QVERIFY(!QFile::exists(missingFile.filePath()));

    const AppSettings otherKeys(writeIni("[SEARCH]\nPERIOD=40\n"));
    // 40 instead of the default 20 shows that the file was read; the keys asked for after it are
    // not in the file.
    QCOMPARE(otherKeys.readInt(SettingsKeys::Period, 20), 40);
    QCOMPARE(otherKeys.readInt(SettingsKeys::Timeout, 250), 250);
    QCOMPARE(otherKeys.readInt(SettingsKeys::MaxReconnect, 15), 15);
    QCOMPARE(otherKeys.readBool(SettingsKeys::AutoBackup, true), true);
    QCOMPARE(otherKeys.readBool(SettingsKeys::Analyze, false), false);
}

// Key and file differ in case in these rows, yet the value must be found. The first two ask for
// the same file line through two constants.
void TstAppSettings::keysMatchWhateverTheirCase_data()
{
    QTest::addColumn<QByteArray>("baFile");
    QTest::addColumn<QString>("sKey");
    QTest::addColumn<QString>("sExpected");

    QTest::newRow("read spelling of the hex switch")
        << QByteArray("[Application]\nAnalyzeHex=true\n") << QString(SettingsKeys::AnalyzeHexRead) << "true";
    QTest::newRow("write spelling of the hex switch")
        << QByteArray("[Application]\nAnalyzeHex=true\n") << QString(SettingsKeys::AnalyzeHex) << "true";
    QTest::newRow("all lower case in the file")
        << QByteArray("[search]\nip_manual=10.1.1.*\n") << QString(SettingsKeys::IpManual) << "10.1.1.*";
    QTest::newRow("mixed case asked") << QByteArray("[CONNECT]\nRECONNECT=700\n") << "connect/Reconnect"
                                      << "700";
}

void TstAppSettings::keysMatchWhateverTheirCase()
{
    QFETCH(QByteArray, baFile);
    QFETCH(QString, sKey);
    QFETCH(QString, sExpected);

    const AppSettings settings(writeIni(baFile));
    QVERIFY(settings.contains(sKey));
    // "default" is no row's expected value, so a key that was missed shows up here.
    QCOMPARE(settings.readString(sKey, QStringLiteral("default")), sExpected);
}

// Text counts as a number only as a whole: "12ms" and "1.5" read 0, not 12 or 1.
void TstAppSettings::numbers_data()
{
    QTest::addColumn<QByteArray>("baValue");
    QTest::addColumn<int>("iExpected");

    QTest::newRow("plain") << QByteArray("300") << 300;
    QTest::newRow("negative is taken unchecked") << QByteArray("-5") << -5;
    QTest::newRow("letters") << QByteArray("abc") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
    QTest::newRow("trailing letters") << QByteArray("12ms") << 0;
    QTest::newRow("fraction") << QByteArray("1.5") << 0;
    // Beyond the int limit of 2147483647 the result is 0, not a cut-off number.
    QTest::newRow("too large for int") << QByteArray("99999999999") << 0;
    // The quotes belong to the INI format and are gone before the number is parsed.
    QTest::newRow("quoted") << QByteArray("\"42\"") << 42;
}

void TstAppSettings::numbers()
{
    QFETCH(QByteArray, baValue);
    QFETCH(int, iExpected);

    // A present key that does not parse reads 0, never the default.
    const AppSettings settings(writeIni("[SEARCH]\nTIMEOUT=" + baValue + "\n"));
    QCOMPARE(settings.readInt(SettingsKeys::Timeout, 250), iExpected);
}

// Empty text, "0" and "false" in mixed case read false; the other rows read true, "no" and "off"
// among them. A row's default is the opposite of its expected value, so falling back to the
// default fails the test.
void TstAppSettings::booleans_data()
{
    QTest::addColumn<QByteArray>("baValue");
    QTest::addColumn<bool>("bDefault");
    QTest::addColumn<bool>("bExpected");

    QTest::newRow("empty") << QByteArray("") << true << false;
    QTest::newRow("zero") << QByteArray("0") << true << false;
    QTest::newRow("false") << QByteArray("false") << true << false;
    QTest::newRow("FALSE") << QByteArray("FALSE") << true << false;
    QTest::newRow("FaLsE") << QByteArray("FaLsE") << true << false;
    QTest::newRow("no counts as true") << QByteArray("no") << false << true;
    QTest::newRow("off counts as true") << QByteArray("off") << false << true;
    QTest::newRow("00 counts as true") << QByteArray("00") << false << true;
    QTest::newRow("true") << QByteArray("true") << false << true;
    QTest::newRow("one") << QByteArray("1") << false << true;
}

void TstAppSettings::booleans()
{
    QFETCH(QByteArray, baValue);
    QFETCH(bool, bDefault);
    QFETCH(bool, bExpected);

    const AppSettings settings(writeIni("[SEARCH]\nPING_ACTIVE=" + baValue + "\n"));
    QCOMPARE(settings.readBool(SettingsKeys::PingActive, bDefault), bExpected);
}

// QSettings takes an unquoted comma for a list separator, so the text arrives in pieces and
// readString has to return it as one.
void TstAppSettings::textWithCommaStaysWhole()
{
    const AppSettings settings(writeIni("[APPLICATION]\nUSER=Meier,Hans\n[SEARCH]\nIP_MANUAL=10.0.0.*\n"));
    QCOMPARE(settings.readString(SettingsKeys::User), QStringLiteral("Meier,Hans"));
    // The same text read as a boolean is neither empty nor "0" nor "false", and so is true.
    QCOMPARE(settings.readBool(SettingsKeys::User, false), true);
    QCOMPARE(settings.readString(SettingsKeys::IpManual), QStringLiteral("10.0.0.*"));
}

// A row holds the whole line with its key, so that the last one can vary the key too. Repeats are
// dropped and the first occurrence keeps its place: .5, .7, .5 gives .5, .7.
void TstAppSettings::lists_data()
{
    QTest::addColumn<QByteArray>("baLine");
    QTest::addColumn<QStringList>("lstExpected");

    QTest::newRow("repeated address") << QByteArray("IP_LIST=10.0.0.5,10.0.0.7,10.0.0.5")
                                      << QStringList{"10.0.0.5", "10.0.0.7"};
    // Blanks around an address do not make it a different one.
    QTest::newRow("repeat with blanks") << QByteArray("IP_LIST=10.0.0.5, 10.0.0.5 ,10.0.0.5")
                                        << QStringList{"10.0.0.5"};
    QTest::newRow("single address") << QByteArray("IP_LIST=192.168.0.20") << QStringList{"192.168.0.20"};
    // In quotes the value reaches the reader as one string, not as a list, and still has to be
    // split at the commas.
    QTest::newRow("quoted list") << QByteArray("IP_LIST=\"10.0.0.1,10.0.0.1,10.0.0.2\"")
                                 << QStringList{"10.0.0.1", "10.0.0.2"};
    QTest::newRow("empty entries dropped") << QByteArray("IP_LIST=,10.0.0.1,,") << QStringList{"10.0.0.1"};
    // The result has no entries, rather than one empty entry.
    QTest::newRow("empty value") << QByteArray("IP_LIST=") << QStringList();
    QTest::newRow("lower-case key") << QByteArray("ip_list=10.0.0.9,10.0.0.9") << QStringList{"10.0.0.9"};
}

void TstAppSettings::lists()
{
    QFETCH(QByteArray, baLine);
    QFETCH(QStringList, lstExpected);

    const AppSettings settings(writeIni("[SEARCH]\n" + baLine + "\n"));
    QCOMPARE(settings.readList(SettingsKeys::IpList), lstExpected);
}

// The file already has its own spelling of group and key. A write has to change that line; a
// second one in another spelling would leave two values for one key.
void TstAppSettings::writeLandsOnExistingSpelling()
{
    const QString sPath = writeIni("[Application]\nAnalyzeHex=false\nDEBUG=1\n");
    {
        AppSettings settings(sPath);
        settings.setValue(SettingsKeys::AnalyzeHex, true);
        settings.setValue(SettingsKeys::TestButton, true);
        settings.setValue(SettingsKeys::IpManual, QStringLiteral("10.0.0.*"));
        QVERIFY(settings.sync());
    }

    QFile file(sPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray baFile = file.readAll();
    // One line with this key means false was replaced by true, not joined by it.
    QCOMPARE(baFile.count("AnalyzeHex="), 1);
    QVERIFY2(baFile.contains("AnalyzeHex=true"), baFile.constData());
    // A key that was not written keeps its value.
    QVERIFY2(baFile.contains("DEBUG=1"), baFile.constData());
    // The group is not repeated in another spelling for a new key.
    QCOMPARE(baFile.toLower().count("[application]"), 1);
    QVERIFY2(baFile.contains("TEST_BUTTON=true"), baFile.constData());
    // QSettings ends the lines with CR LF on Windows, as Windows' own editors do.
    QVERIFY2(QByteArray(baFile).replace("\r\n", "\n").contains("[SEARCH]\nIP_MANUAL=10.0.0.*"), baFile.constData());

    const AppSettings reread(sPath);
    // Written through AnalyzeHex and read through AnalyzeHexRead: both constants must reach the
    // same line.
    QCOMPARE(reread.readBool(SettingsKeys::AnalyzeHexRead, false), true);
    QCOMPARE(reread.readBool(SettingsKeys::TestButton, false), true);
    QCOMPARE(reread.readInt(SettingsKeys::Debug, 0), 1);
}

// The defaults given to the reads differ from the written values, -1 for the numbers and the
// opposite for the booleans, so a lost key cannot pass.
void TstAppSettings::writtenValuesReadBack()
{
    // The first close writes the defaults into a file that did not exist.
    const QString sPath = m_pDir->filePath(QStringLiteral("settings.ini"));
    {
        AppSettings settings(sPath);
        settings.setValue(SettingsKeys::IpManual, QStringLiteral("192.168.10.*"));
        settings.setValue(SettingsKeys::MinVal, 1);
        // Written as text and read back as a number, since the file keeps no types.
        settings.setValue(SettingsKeys::Reconnect, QStringLiteral("500"));
        settings.setValue(SettingsKeys::PingActive, true);
        settings.setValue(SettingsKeys::LimitedBroadcasts, false);
        QVERIFY(settings.sync());
    }
    const AppSettings reread(sPath);
    QCOMPARE(reread.readString(SettingsKeys::IpManual), QStringLiteral("192.168.10.*"));
    QCOMPARE(reread.readInt(SettingsKeys::MinVal, -1), 1);
    QCOMPARE(reread.readInt(SettingsKeys::Reconnect, -1), 500);
    QCOMPARE(reread.readBool(SettingsKeys::PingActive, false), true);
    QCOMPARE(reread.readBool(SettingsKeys::LimitedBroadcasts, true), false);
}

// Reads the file, adds a key and reads it again, so both the given file and the rewritten one are
// covered.
void TstAppSettings::crlfFileReadsBack()
{
    // As Windows writes it (QSettings there, or an editor): no value may keep the CR.
    const QString sPath = writeIni("[APPLICATION]\r\nDEBUG=2\r\nUSER=Meier\r\n[SEARCH]\r\n"
                                   "IP_LIST=10.0.0.5,10.0.0.7\r\nIP_MANUAL=10.0.0.*\r\n");
    {
        AppSettings settings(sPath);
        QCOMPARE(settings.readInt(SettingsKeys::Debug, 0), 2);
        // The comparison is exact, so a CR left at the end of the text would fail it.
        QCOMPARE(settings.readString(SettingsKeys::IpManual), QStringLiteral("10.0.0.*"));
        QCOMPARE(settings.readList(SettingsKeys::IpList), (QStringList{"10.0.0.5", "10.0.0.7"}));
        settings.setValue(SettingsKeys::Reconnect, 700);
        QVERIFY(settings.sync());
    }
    const AppSettings reread(sPath);
    QCOMPARE(reread.readInt(SettingsKeys::Debug, 0), 2);
    QCOMPARE(reread.readString(SettingsKeys::IpManual), QStringLiteral("10.0.0.*"));
    QCOMPARE(reread.readInt(SettingsKeys::Reconnect, -1), 700);
}

// The tests need no window, so this main uses QCoreApplication and runs without a display.
QTEST_GUILESS_MAIN(TstAppSettings)
#include "tst_appsettings.moc"

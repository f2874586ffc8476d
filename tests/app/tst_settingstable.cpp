/*
 * Checks how the table of settings turns the text of an ini file into numbers. A test writes an
 * ini file into a fresh temporary folder, opens it as AppSettings and asks SettingsTable for one
 * number or for the whole set of values. A usable number is taken over and a missing key silently
 * gives the default, while an unusable value gives the default together with a complaint. The
 * complaints are then checked for their order, their log line and their translated text.
 */
#include "appsettings.h"
#include "settingskeys.h"
#include "settingstable.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

class TstSettingsTable : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so no ini file of
    // an earlier row is left in the folder.
    void init();

    void defaultsLieInTheirRanges();
    void numbers_data();
    void numbers();
    void complaintOncePerKeyInTheUsersLanguage();
    void missingFileGivesEveryDefault();

private:
    QString writeIni(const QByteArray& baContent);

    // Replaced in init(); giving up the old object deletes its folder with the files in it.
    std::unique_ptr<QTemporaryDir> m_pDir;
};

void TstSettingsTable::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
}

// Needs the folder from init(), and a second call within one test uses the same path. The returned
// path stays usable until the next init().
QString TstSettingsTable::writeIni(const QByteArray& baContent)
{
    const QString sPath = m_pDir->filePath(QStringLiteral("settings.ini"));
    TestFiles::writeFile(sPath, baContent);
    return sPath;
}

void TstSettingsTable::defaultsLieInTheirRanges()
{
    for (const SettingsTable::Setting& setting : SettingsTable::settings()) {
        // The range applies to numbers; the defaults of other kinds are not meant to parse as one.
        if (setting.kind != SettingsTable::Kind::Number)
            continue;
        bool bOk = false;
        // Defaults are kept as text, so a typing error in the table would show up here as a failed
        // conversion, with the key as the message.
        const int iDefault = QByteArray(setting.pDefault).toInt(&bOk);
        QVERIFY2(bOk && iDefault >= setting.iMin && iDefault <= setting.iMax, setting.pKey);
    }
    // Every key the programs read is in the table.
    for (const char* pKey : {SettingsKeys::Debug, SettingsKeys::PingPeriod, SettingsKeys::AnalyzeHexRead,
                             SettingsKeys::IpList, SettingsKeys::Language, SettingsKeys::Pass})
        QVERIFY2(SettingsTable::find(QLatin1String(pKey)), pKey);
}

// iExpected is the value from the file in the rows without a complaint, apart from "missing", and
// the default in the rows with one. A row sets at most one key, which numbers() relies on when it
// counts complaints.
void TstSettingsTable::numbers_data()
{
    QTest::addColumn<QByteArray>("baIni");
    QTest::addColumn<QString>("sKey");
    QTest::addColumn<int>("iExpected");
    QTest::addColumn<bool>("bComplaint");

    QTest::newRow("in range") << QByteArray("[CONNECT]\nACK_TIMEOUT=800\n") << "CONNECT/ACK_TIMEOUT" << 800 << false;
    QTest::newRow("lowest") << QByteArray("[CONNECT]\nMAX_RECONNECT=0\n") << "CONNECT/MAX_RECONNECT" << 0 << false;
    QTest::newRow("highest") << QByteArray("[SEARCH]\nMAX_VAL=255\n") << "SEARCH/MAX_VAL" << 255 << false;
    QTest::newRow("spaces around") << QByteArray("[CONNECT]\nRECONNECT= 700 \n") << "CONNECT/RECONNECT" << 700 << false;
    QTest::newRow("other case") << QByteArray("[connect]\nread_timeout=900\n") << "CONNECT/READ_TIMEOUT" << 900
                                << false;
    // An absent key is normal and gives the default without a complaint; the row "empty" below has
    // the key without a value and does complain.
    QTest::newRow("missing") << QByteArray("[CONNECT]\n") << "CONNECT/ACK_TIMEOUT" << 5000 << false;
    QTest::newRow("negative") << QByteArray("[CONNECT]\nACK_TIMEOUT=-5\n") << "CONNECT/ACK_TIMEOUT" << 5000 << true;
    QTest::newRow("read time -1") << QByteArray("[CONNECT]\nREAD_TIMEOUT=-1\n") << "CONNECT/READ_TIMEOUT" << 3000
                                  << true;
    QTest::newRow("reconnect -1") << QByteArray("[CONNECT]\nRECONNECT=-1\n") << "CONNECT/RECONNECT" << 500 << true;
    QTest::newRow("not a number") << QByteArray("[SEARCH]\nTIMEOUT=abc\n") << "SEARCH/TIMEOUT" << 250 << true;
    QTest::newRow("empty") << QByteArray("[CONNECT]\nACK_TIMEOUT=\n") << "CONNECT/ACK_TIMEOUT" << 5000 << true;
    // 99999999999 is above 2147483647, the largest 32-bit int. It must count as unusable and not
    // wrap round to some other number.
    QTest::newRow("overflowing") << QByteArray("[CONNECT]\nACK_TIMEOUT=99999999999\n") << "CONNECT/ACK_TIMEOUT" << 5000
                                 << true;
    // The default is 5000 as well, so the value alone would not show whether the comma was
    // accepted as a thousands separator. The expected complaint does.
    QTest::newRow("with a comma") << QByteArray("[CONNECT]\nACK_TIMEOUT=5,000\n") << "CONNECT/ACK_TIMEOUT" << 5000
                                  << true;
    QTest::newRow("above the range") << QByteArray("[SEARCH]\nMIN_VAL=256\n") << "SEARCH/MIN_VAL" << 1 << true;
    QTest::newRow("ping period 0") << QByteArray("[SEARCH]\nPING_PERIOD=0\n") << "SEARCH/PING_PERIOD" << 1000 << true;
    QTest::newRow("ping period negative")
        << QByteArray("[SEARCH]\nPING_PERIOD=-100\n") << "SEARCH/PING_PERIOD" << 1000 << true;
    QTest::newRow("debug negative") << QByteArray("[APPLICATION]\nDEBUG=-1\n") << "APPLICATION/DEBUG" << 0 << true;
}

void TstSettingsTable::numbers()
{
    QFETCH(QByteArray, baIni);
    QFETCH(QString, sKey);
    QFETCH(int, iExpected);
    QFETCH(bool, bComplaint);
    const AppSettings settings(writeIni(baIni));
    SettingsTable::Complaint complaint;
    QCOMPARE(SettingsTable::number(settings, qPrintable(sKey), &complaint), iExpected);
    // An empty sKey in the complaint means that there was nothing to complain about.
    QCOMPARE(!complaint.sKey.isEmpty(), bComplaint);
    // Reading the whole table must agree with the single lookup: one complaint for the one bad
    // key, and none from the keys that are absent.
    const SettingsTable::Values values = SettingsTable::read(settings);
    QCOMPARE(values.lstComplaints.size(), bComplaint ? 1 : 0);
    if (bComplaint) {
        // The complaint names the key as the table spells it and carries the default that was used
        // in place of the bad value.
        QCOMPARE(values.lstComplaints.first().sKey, sKey);
        QCOMPARE(values.lstComplaints.first().iDefault, iExpected);
    }
}

void TstSettingsTable::complaintOncePerKeyInTheUsersLanguage()
{
    // Five bad values of different kinds in one file: below the range, no number, and too large
    // for an int.
    const AppSettings settings(writeIni("[CONNECT]\nACK_TIMEOUT=-5\nREAD_TIMEOUT=-1\nRECONNECT=x\n"
                                        "MAX_RECONNECT=99999999999\n[SEARCH]\nPING_PERIOD=0\n"));
    const SettingsTable::Values values = SettingsTable::read(settings);
    QCOMPARE(values.iAckTimeout, 5000);
    QCOMPARE(values.iReadTimeout, 3000);
    QCOMPARE(values.iReconnect, 500);
    QCOMPARE(values.iMaxReconnect, 15);
    QCOMPARE(values.iPingPeriod, 1000);
    QStringList lstKeys;
    for (const SettingsTable::Complaint& complaint : values.lstComplaints)
        lstKeys << complaint.sKey;
    // The order is that of read(), not of the file, where ACK_TIMEOUT comes first. The extra
    // parentheses keep the commas within the braces from splitting the macro's arguments.
    QCOMPARE(lstKeys, (QStringList{"SEARCH/PING_PERIOD", "CONNECT/RECONNECT", "CONNECT/MAX_RECONNECT",
                                   "CONNECT/READ_TIMEOUT", "CONNECT/ACK_TIMEOUT"}));

    // ACK_TIMEOUT is the last in the order just checked. The reference points into values, which
    // therefore has to outlive it.
    const SettingsTable::Complaint& ack = values.lstComplaints.last();
    QCOMPARE(
        ack.logLine(),
        QStringLiteral(">>ERR: settings.ini: CONNECT/ACK_TIMEOUT=-5 is out of range (100 to 600000), using 5000."));
    // German without a catalog, English with the English one.
    QCOMPARE(ack.text(), QStringLiteral("settings.ini: CONNECT/ACK_TIMEOUT=-5 liegt außerhalb des gültigen Bereichs "
                                        "(100 bis 600000), verwendet wird 5000."));
    // The complaint was made before this translator is installed, so the English text proves that
    // text() translates when it is called and not when the file is read.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/language/Resources/lan_en.qm")));
    QCoreApplication::installTranslator(&english);
    // The text is fetched first and compared after the translator is removed, because a failing
    // QCOMPARE leaves the function at once.
    const QString sEnglish = ack.text();
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(sEnglish,
             QStringLiteral("settings.ini: CONNECT/ACK_TIMEOUT=-5 is out of range (100 to 600000), using 5000."));
}

void TstSettingsTable::missingFileGivesEveryDefault()
{
    // Nothing writes none.ini, and a missing file counts like missing keys: defaults without
    // complaints. The AppSettings object is gone after this statement, so the checks below rely on
    // the values alone.
    const SettingsTable::Values values = SettingsTable::read(AppSettings(m_pDir->filePath(QStringLiteral("none.ini"))));
    QVERIFY(values.lstComplaints.isEmpty());
    QCOMPARE(values.iDebug, 0);
    QCOMPARE(values.iMinVal, 1);
    QCOMPARE(values.iMaxVal, 254);
    QCOMPARE(values.iPeriod, 20);
    QCOMPARE(values.iTimeout, 250);
    QCOMPARE(values.iPingPeriod, 1000);
    QCOMPARE(values.iReconnect, 500);
    QCOMPARE(values.iMaxReconnect, 15);
    QCOMPARE(values.iReadTimeout, 3000);
    QCOMPARE(values.iAckTimeout, 5000);
    QVERIFY(values.bAutoBackup);
    QVERIFY(values.bPingActive);
    QVERIFY(!values.bAnalyze && !values.bAnalyzeHex && !values.bBackup && !values.bLimitedBroadcasts);
    QVERIFY(values.sLanguage.isEmpty() && values.lstIpList.isEmpty());
}

// The translator test needs a QCoreApplication, which this macro creates without a GUI.
QTEST_GUILESS_MAIN(TstSettingsTable)
#include "tst_settingstable.moc"

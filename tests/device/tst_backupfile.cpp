// Backups on real files in a temporary folder: names, every key in the form QSettings
// writes it, the byte-array notation, the listing by MAC and age, and a folder that
// cannot be made.
#include "backupfile.h"
#include "protohandlerbase.h"
#include "protohandlerfabr.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {
// The last second of a month, without milliseconds. File names and the DTIME key hold whole
// seconds, so a moment with a fraction would not compare equal after reading back.
const QDateTime kCreated(QDate(2024, 1, 31), QTime(23, 59, 59));

// A complete backup with a value in each member the tests compare; the parameter chooses between
// an automatic backup and one made by the user.
BackupFile sample(bool bAutomatic)
{
    BackupFile backup;
    backup.m_dtCreated = kCreated;
    backup.m_bAutomatic = bAutomatic;
    // The comma and the double quotes make QSettings quote and escape the text, so reading it back
    // tests more than a plain word would.
    backup.m_sComment = QStringLiteral("vor dem Umbau, Halle \"3\"");
    backup.m_mapId = {{"DEVICE_TYPE", "Wexford"}, {"HW_VERSION", "2"}, {"SW_VERSION", "1.05"}};
    backup.m_mapConfig = {{"LOCAL_IP", "192.168.0.50"}, {"MODULE_1", "INPUT_32x"}, {"REDUNDANCY_IP", "0.0.0.0"}};
    // Every kind of byte the notation escapes: control bytes, 0x7F..0xFF, backslash, double quote.
    backup.m_baBinary = QByteArray("(CF:WXF\x00\x01\x0a\x7f\x80\xa0\xff\\\"=;,)", 19);
    // The largest 16-bit value is 65535, so a narrowed field would turn 70123 into 4587.
    backup.m_iChecksum = 70123; // more than 16 bits: kept whole
    return backup;
}
} // namespace

// The tests share m_pDir alone, and init() replaces it, so no test sees the files of another.
class TstBackupFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so even the
    // rows of one table start with an empty folder.
    void init();

    void names_data();
    void names();
    void sameSecondGetsItsOwnName();
    void everyKeyAsWritten_data();
    void everyKeyAsWritten();
    void missingKeysReadAsEmpty();
    void listsOneDeviceNewestFirst();
    void folderInTheWay();
    void writesAHandlersConfigurationAsRead();

private:
    QString path(const QString& sName) const { return m_pDir->filePath(sName); }
    // Creates a small file and gives it a chosen modification time, which is what the listing is
    // sorted by.
    void touch(const QString& sName, const QDateTime& dtModified);
    std::unique_ptr<QTemporaryDir> m_pDir;
};

void TstBackupFile::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which removes its folder and
    // contents from the disk.
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
}

// A failing QVERIFY in here marks the test as failed but returns from this helper alone; the
// calling test goes on.
void TstBackupFile::touch(const QString& sName, const QDateTime& dtModified)
{
    writeFile(path(sName), "[SAVE]\nMODE=0\n");
    QFile file(path(sName));
    // setFileTime works on an open file. ReadWrite keeps the content, where WriteOnly alone would
    // truncate it.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Set after the content is written, because writing would move the modification time to the
    // present.
    QVERIFY(file.setFileTime(dtModified, QFileDevice::FileModificationTime));
}

void TstBackupFile::names_data()
{
    QTest::addColumn<QString>("sTypeId");
    QTest::addColumn<QString>("sMac");
    QTest::addColumn<QDateTime>("dtCreated");
    QTest::addColumn<QString>("sName");
    // The colons leave the MAC, and the moment is written as yyMMddhhmmss: 31 January 2024,
    // 23:59:59 becomes 240131235959.
    QTest::newRow("I/O box") << "WXF"
                             << "00:11:22:33:44:55" << kCreated << "WXF_001122334455_240131235959.bak";
    QTest::newRow("24-hour clock, two-digit year")
        << "Quay"
        << "00:1A:2B:10:00:41" << QDateTime(QDate(2031, 7, 4), QTime(13, 2, 3)) << "Quay_001A2B100041_310704130203.bak";
    // The separators around the missing MAC both stay, which gives the double underscore. The
    // listing relies on this form to find backups without a MAC.
    QTest::newRow("no MAC") << "ZIZ"
                            << "" << kCreated << "ZIZ__240131235959.bak";
}

void TstBackupFile::names()
{
    QFETCH(QString, sTypeId);
    QFETCH(QString, sMac);
    QFETCH(QDateTime, dtCreated);
    QFETCH(QString, sName);
    QCOMPARE(BackupFile::fileName(sTypeId, sMac, dtCreated), sName);
    // As long as no file of that name exists, freePath() adds no number and returns folder, slash
    // and name. The folder here is relative to the working directory.
    QCOMPARE(BackupFile::freePath(QStringLiteral("./backup"), sTypeId, sMac, dtCreated),
             QStringLiteral("./backup/") + sName);
}

void TstBackupFile::sameSecondGetsItsOwnName()
{
    // A manual backup and the automatic one of a transfer in the same second: the second must
    // neither replace the first nor, when it is deleted again, take the first with it.
    const QString sFolder = m_pDir->path();
    // freePath() reserves nothing. The number in the next name depends on the file being saved
    // before the next call, so the alternation of freePath() and save() matters in this test.
    const QString sFirst = BackupFile::freePath(sFolder, QStringLiteral("WXF"), QStringLiteral("00:11"), kCreated);
    QVERIFY(sample(false).save(sFirst).ok());
    const QString sSecond = BackupFile::freePath(sFolder, QStringLiteral("WXF"), QStringLiteral("00:11"), kCreated);
    QCOMPARE(sSecond, sFolder + QStringLiteral("/WXF_0011_240131235959-2.bak"));
    QVERIFY(sample(true).save(sSecond).ok());
    // With the plain name and -2 both taken, the same arguments now lead to -3.
    QCOMPARE(BackupFile::freePath(sFolder, QStringLiteral("WXF"), QStringLiteral("00:11"), kCreated),
             sFolder + QStringLiteral("/WXF_0011_240131235959-3.bak"));
    // The first file was saved as a user's backup and the second as an automatic one; still
    // reading false shows that the second save left the first alone.
    QCOMPARE(BackupFile::read(sFirst).m_bAutomatic, false);
    // The numbered name is found by its MAC as well. The shortened MAC 00:11 becomes 0011 in the
    // name.
    QCOMPARE(BackupFile::list(sFolder, QStringLiteral("00:11")).size(), 2);
}

void TstBackupFile::everyKeyAsWritten_data()
{
    QTest::addColumn<bool>("bAutomatic");
    QTest::addColumn<QString>("sComment");
    QTest::newRow("by the user") << false << "vor dem Umbau, Halle \"3\"";
    // An empty comment of a user is still written as a key, while an automatic backup has no
    // comment key at all.
    QTest::newRow("by the user, empty comment") << false << "";
    QTest::newRow("automatic") << true << "";
}

// Checks one saved backup three ways: through QSettings, as raw bytes, and through
// BackupFile::read(). Matching mistakes in save() and read() would cancel out in the last check
// alone.
void TstBackupFile::everyKeyAsWritten()
{
    QFETCH(bool, bAutomatic);
    QFETCH(QString, sComment);
    BackupFile backup = sample(bAutomatic);
    backup.m_sComment = sComment;
    const QString sPath = path(QStringLiteral("b.bak"));
    QVERIFY(backup.save(sPath).ok());

    QSettings settings(sPath, QSettings::IniFormat);
    // allKeys() returns the keys sorted, so this list must be in alphabetical order.
    QStringList lstKeys{"CONFIG/LOCAL_IP", "CONFIG/MODULE_1", "CONFIG/REDUNDANCY_IP", "DATA/BINARY", "DATA/CHECKSUM",
                        "ID/DEVICE_TYPE",  "ID/HW_VERSION",   "ID/SW_VERSION",        "SAVE/DTIME",  "SAVE/MODE"};
    // Index 8 is the place after ID/SW_VERSION and before SAVE/DTIME, where COMMENT belongs in the
    // sorted order.
    if (!bAutomatic)
        lstKeys.insert(8, QStringLiteral("SAVE/COMMENT"));
    QCOMPARE(settings.allKeys(), lstKeys);
    QCOMPARE(settings.value(QStringLiteral("SAVE/DTIME")).toString(), QStringLiteral("31.01.2024 23:59:59"));
    QCOMPARE(settings.value(QStringLiteral("SAVE/MODE")).toString(), bAutomatic ? QStringLiteral("1") : "0");
    if (!bAutomatic)
        QCOMPARE(settings.value(QStringLiteral("SAVE/COMMENT")).toString(), sComment);
    QCOMPARE(settings.value(QStringLiteral("CONFIG/MODULE_1")).toString(), QStringLiteral("INPUT_32x"));
    QCOMPARE(settings.value(QStringLiteral("DATA/BINARY")).toByteArray(), backup.m_baBinary);

    // The file itself: QSettings' byte-array notation (not hex, not Base64), quoted by QSettings for
    // its comma, and the whole sum in decimal.
    const QByteArray baFile = readFile(sPath);
    // The 19 bytes of the sample end with the comma, so the single ')' after it closes
    // "@ByteArray(". The zero byte appears as \0 and the line feed as \n; the other control and
    // high bytes appear in hexadecimal.
    QVERIFY2(baFile.contains("BINARY=\"@ByteArray((CF:WXF\\0\\x1\\n\\x7f\\x80\\xa0\\xff\\\\\\\"=;,)\"\n"),
             baFile.constData());
    QVERIFY(baFile.contains("CHECKSUM=70123\n"));

    const BackupFile back = BackupFile::read(sPath);
    QCOMPARE(back.m_dtCreated, kCreated);
    QCOMPARE(back.m_bAutomatic, bAutomatic);
    QCOMPARE(back.m_sComment, bAutomatic ? QString() : sComment);
    QCOMPARE(back.m_mapId, backup.m_mapId);
    QCOMPARE(back.m_mapConfig, backup.m_mapConfig);
    QCOMPARE(back.m_baBinary, backup.m_baBinary);
    QCOMPARE(back.m_iChecksum, 70123);
}

// A file with nothing but its mode can still be read: the date is invalid, the maps and bytes are
// empty and the checksum is 0.
void TstBackupFile::missingKeysReadAsEmpty()
{
    writeFile(path(QStringLiteral("bare.bak")), "[SAVE]\nMODE=1\n");
    const BackupFile back = BackupFile::read(path(QStringLiteral("bare.bak")));
    QVERIFY(back.m_bAutomatic);
    QVERIFY(!back.m_dtCreated.isValid());
    QVERIFY(back.m_mapConfig.isEmpty());
    QVERIFY(back.m_baBinary.isEmpty());
    QCOMPARE(back.m_iChecksum, 0);
}

void TstBackupFile::listsOneDeviceNewestFirst()
{
    // Without colons this MAC has the same digits as the time stamp 240131235959. A search for the
    // digits anywhere in the name would therefore also hit files of other devices.
    const QString sMac = QStringLiteral("24:01:31:23:59:59");
    // A base in the past, to which each file adds its own number of seconds. These offsets decide
    // the expected order, not the dates in the names.
    const QDateTime dtBase = QDateTime::currentDateTime().addDays(-1);
    touch(QStringLiteral("WXF_240131235959_240101000000.bak"), dtBase);
    touch(QStringLiteral("WXF_240131235959_240301000000.bak"), dtBase.addSecs(120));
    touch(QStringLiteral("WXF_240131235959_240201000000-2.bak"), dtBase.addSecs(60));
    // Matched by MAC alone, whatever the type.
    touch(QStringLiteral("Calder_240131235959_240401000000.bak"), dtBase.addSecs(30));
    // Another device whose time stamp holds these digits, and one without MAC.
    touch(QStringLiteral("WXF_001122334455_240131235959.bak"), dtBase.addSecs(200));
    // This file is newer than the four expected ones, so it would come first if the time stamp
    // were taken for the MAC.
    touch(QStringLiteral("WXF__240131235959.bak"), dtBase.addSecs(300));
    // Not backups: another extension, a folder, a temporary file of an unfinished write.
    touch(QStringLiteral("WXF_240131235959_240501000000.cfg"), dtBase.addSecs(400));
    // The name fits both the MAC and the extension, so it must be left out for being a folder.
    QVERIFY(QDir(m_pDir->path()).mkdir(QStringLiteral("WXF_240131235959_dir.bak")));
    touch(QStringLiteral(".WXF_240131235959_240601000000.bak.a1B2c3"), dtBase.addSecs(500));

    // Sorted by the offsets 120, 60, 30 and 0 seconds. The Calder file has the latest date in its
    // name and still comes third.
    QCOMPARE(BackupFile::list(m_pDir->path(), sMac),
             QStringList({"WXF_240131235959_240301000000.bak", "WXF_240131235959_240201000000-2.bak",
                          "Calder_240131235959_240401000000.bak", "WXF_240131235959_240101000000.bak"}));
    // An empty MAC matches the empty part between the two underscores and does not act as a
    // wildcard for all devices.
    QCOMPARE(BackupFile::list(m_pDir->path(), QString()), QStringList{"WXF__240131235959.bak"});
    QCOMPARE(BackupFile::list(m_pDir->path(), QStringLiteral("00:00:00:00:00:01")), QStringList());
    // A folder that does not exist gives an empty list, the same as a folder without a matching
    // backup.
    QCOMPARE(BackupFile::list(path(QStringLiteral("missing")), sMac), QStringList());
}

void TstBackupFile::folderInTheWay()
{
    // Root ignores permission bits; a regular file where the folder should be stops even root.
    writeFile(path(QStringLiteral("backup")), "in the way\n");
    const QString sPath =
        BackupFile::freePath(path(QStringLiteral("backup")), QStringLiteral("WXF"), QStringLiteral("00:11"), kCreated);
    const SettingsFileWriter::Result result = sample(false).save(sPath);
    // The enum values are cast to int so that a failed comparison prints both numbers.
    QCOMPARE(int(result.failure), int(SettingsFileWriter::Failure::Folder));
    // The file in the way must keep its content; save() may not replace it to make room for the
    // folder.
    QCOMPARE(readFile(path(QStringLiteral("backup"))), QByteArray("in the way\n"));
}

// The macro defines main() and needs no more than the class declaration, so the last test can be
// defined after it. The moc file still has to come after the class.
QTEST_GUILESS_MAIN(TstBackupFile)
void TstBackupFile::writesAHandlersConfigurationAsRead()
{
    ProtoHandlerFabr factory;
    ProtoHandlerBase* pHandler =
        factory.createHandler(QStringLiteral("192.168.0.50"), QStringLiteral("WXF"), QStringLiteral("2"),
                              QStringLiteral("1.05"), QStringLiteral("Halle 3"), QStringLiteral("Wexford"), QString());
    QVERIFY(pHandler);
    // The values read and the present values start out equal. The edit below makes LOCAL_IP
    // differ, which shows which of the two maps a backup takes.
    pHandler->m_mapValuesRead = {{"01_LOCAL_IP", "192.168.0.50"}, {"99_MAC_ADDRESS", "00:1A:2B:10:00:50"}};
    pHandler->m_mapValues = pHandler->m_mapValuesRead;
    pHandler->m_mapValues[QStringLiteral("01_LOCAL_IP")] = QStringLiteral("192.168.0.60"); // edited, not yet sent
    // The length is given because the text holds a zero byte, at which a plain string constructor
    // would stop.
    pHandler->m_baConfig = QByteArray("(CF:WXF\x00\x01\xff)", 11);

    // The backup is automatic, so the comment passed here must not reach the file; reading it back
    // gives an empty one.
    const BackupFile::Written written = BackupFile::write(*pHandler, m_pDir->path(), true, QStringLiteral("dropped"));
    QVERIFY2(written.ok(), qPrintable(written.result.sDetail));
    const QFileInfo file(written.sPath);
    QCOMPARE(file.path(), m_pDir->path());
    const BackupFile back = BackupFile::read(written.sPath);
    // One moment names the file and dates its content.
    QCOMPARE(file.fileName(),
             QStringLiteral("WXF_001A2B100050_") + back.m_dtCreated.toString("yyMMddhhmmss") + QStringLiteral(".bak"));
    QCOMPARE(back.m_bAutomatic, true);
    QCOMPARE(back.m_sComment, QString());
    // The numeric prefixes are gone, and LOCAL_IP is the .50 read from the device, not the edited
    // .60.
    QCOMPARE(back.m_mapConfig,
             (QMap<QString, QString>{{"LOCAL_IP", "192.168.0.50"}, {"MAC_ADDRESS", "00:1A:2B:10:00:50"}}));
    // The stored hardware version is the type id and the version joined by a dot: WXF and 2 give
    // WXF.2.
    QCOMPARE(back.m_mapId,
             (QMap<QString, QString>{{"DEVICE_TYPE", "Wexford"}, {"HW_VERSION", "WXF.2"}, {"SW_VERSION", "1.05"}}));
    QCOMPARE(back.m_baBinary, pHandler->m_baConfig);
    QCOMPARE(back.m_iChecksum, pHandler->calcChecksum());

    // A file where the folder should be: nothing written, and the path tells where it was meant to go.
    writeFile(path(QStringLiteral("blocked")), "x");
    const BackupFile::Written refused = BackupFile::write(*pHandler, path(QStringLiteral("blocked")), false, QString());
    // The path is filled in even when writing fails, so a caller can name the intended file in its
    // message.
    QVERIFY(!refused.ok());
    QVERIFY2(refused.sPath.startsWith(path(QStringLiteral("blocked/WXF_001A2B100050_"))), qPrintable(refused.sPath));
}

#include "tst_backupfile.moc"

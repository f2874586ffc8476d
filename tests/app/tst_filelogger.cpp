/*
 * Runs a FileLogger on real files in a temporary folder and compares the bytes on disk with the
 * expected lines. Before each case init() makes a fresh folder and notes the time; a case then
 * sets folder and file name, usually opens the logger and logs, and reads the result back with
 * readFile(). Stamped content is checked against a reference time, through verifyLog() or directly
 * through verifyLines(), while bare content is compared whole. Several cases read a file whose
 * logger is still open, so they expect the start banner but no shutdown banner.
 */
#include "filelogger.h"
#include "logcheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace LogCheck;

// QtTest finds the cases through the meta-object: each private slot runs as a test, init() runs
// before each of them and before each data row, and a slot ending in _data supplies the rows of
// its namesake. Helpers that must not run as tests belong under plain private.
class TstFileLogger : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void writesBannersAndStampedLinesByteForByte();
    void createsMissingParentFolders();
    void logCallsOnClosedLoggerWriteNothing();
    void closeLogThenAddToLogWritesNothing();
    void secondOpenMakesSecondFile();
    void replaceExistingControlsOldContent_data();
    void replaceExistingControlsOldContent();
    void withoutTimeStampsLinesAreBare();
    void stampFollowsTheNextSecond();
    void unopenableFileLeavesLoggerWithoutEffect();

private:
    void verifyLog(const QByteArray& baFile, const QStringList& lstExpected)
    {
        verifyLines(baFile, lstExpected, m_dtStart);
    }

    // Replacing it in init() destroys the previous QTemporaryDir, which deletes that folder with
    // its content. The loggers are locals of the cases, so they are gone by then.
    std::unique_ptr<QTemporaryDir> m_pDir;
    QDateTime m_dtStart;
};

void TstFileLogger::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    // Taken before the case logs anything, so no correct stamp can be earlier.
    m_dtStart = QDateTime::currentDateTime();
}

void TstFileLogger::writesBannersAndStampedLinesByteForByte()
{
    FileLogger logger;
    logger.setLogDirectory(m_pDir->filePath(QStringLiteral("logs")));
    // A folder set without a trailing slash reads back with one: "logs" becomes "logs/".
    QCOMPARE(logger.logDirectory(), m_pDir->filePath(QStringLiteral("logs/")));
    logger.setFileName(QStringLiteral("log_20260101120000000.log"));
    logger.openLog();
    QVERIFY(logger.isOpen());

    const QString sUmlauts = QStringLiteral(">>INFO: Übertragung für Gerät größer ÄÖÜ ß");
    logger.addToLog(QStringLiteral(">>INFO: Suche gestartet"));
    logger.addToLog(sUmlauts);
    // A null string still makes a line of its own, with a stamp and no text.
    logger.addToLog(QString());

    // Flushed at once: on disk before the file is closed.
    const QString sPath = m_pDir->filePath(QStringLiteral("logs/log_20260101120000000.log"));
    QCOMPARE(logger.filePath(), sPath);
    verifyLog(readFile(sPath), kStartBanner + QStringList{">>INFO: Suche gestartet", sUmlauts, QString()});
    // Checks the raw UTF-8 bytes. The literal is split because a hex escape takes every hex digit
    // that follows: the "b" of "bertragung" would otherwise join \x9c.
    QVERIFY(readFile(sPath).contains("\xc3\x9c"
                                     "bertragung f\xc3\xbcr Ger\xc3\xa4t"));

    logger.closeLog();
    QVERIFY(!logger.isOpen());
    verifyLog(readFile(sPath),
              kStartBanner + QStringList{">>INFO: Suche gestartet", sUmlauts, QString()} + kShutdownBanner);
}

void TstFileLogger::createsMissingParentFolders()
{
    FileLogger logger;
    logger.setLogDirectory(m_pDir->filePath(QStringLiteral("a/b/logs/")));
    logger.setFileName(QStringLiteral("x.log"));
    logger.openLog();
    QVERIFY(logger.isOpen());
    verifyLog(readFile(m_pDir->filePath(QStringLiteral("a/b/logs/x.log"))), kStartBanner);
}

void TstFileLogger::logCallsOnClosedLoggerWriteNothing()
{
    FileLogger logger;
    logger.setLogDirectory(m_pDir->filePath(QStringLiteral("logs")));
    logger.setFileName(QStringLiteral("x.log"));
    logger.addToLog(QStringLiteral("lost"));
    logger.closeLog();
    QVERIFY(!logger.isOpen());
    // Even the folder must be missing: the setters and the calls on a closed logger create nothing
    // on disk.
    QVERIFY(!QFileInfo::exists(m_pDir->filePath(QStringLiteral("logs"))));
}

void TstFileLogger::closeLogThenAddToLogWritesNothing()
{
    FileLogger logger;
    logger.setLogDirectory(m_pDir->path());
    logger.setFileName(QStringLiteral("x.log"));
    logger.openLog();
    logger.closeLog();
    logger.addToLog(QStringLiteral(">>INFO: after close"));
    // A second close must not add a second shutdown banner; the expected content holds it once.
    logger.closeLog();
    verifyLog(readFile(m_pDir->filePath(QStringLiteral("x.log"))), kStartBanner + kShutdownBanner);
}

void TstFileLogger::secondOpenMakesSecondFile()
{
    FileLogger logger;
    logger.setLogDirectory(m_pDir->path());
    logger.setFileName(QStringLiteral("log_1.log"));
    logger.openLog();
    logger.addToLog(QStringLiteral("first"));

    // Reopening under a new name closes the first file properly.
    logger.setFileName(QStringLiteral("log_2.log"));
    logger.openLog();
    logger.addToLog(QStringLiteral("second"));

    // closeLog() was never called here, so this shutdown banner comes from the second openLog().
    // The second file is still open and has none.
    verifyLog(readFile(m_pDir->filePath(QStringLiteral("log_1.log"))),
              kStartBanner + QStringList{"first"} + kShutdownBanner);
    verifyLog(readFile(m_pDir->filePath(QStringLiteral("log_2.log"))), kStartBanner + QStringList{"second"});
}

void TstFileLogger::replaceExistingControlsOldContent_data()
{
    QTest::addColumn<bool>("bReplace");
    QTest::newRow("replace on") << true;
    QTest::newRow("replace off appends") << false;
}

void TstFileLogger::replaceExistingControlsOldContent()
{
    QFETCH(bool, bReplace);
    const QString sPath = m_pDir->filePath(QStringLiteral("x.log"));
    {
        // The inner scope closes this file, so the old line is on disk before the logger opens the
        // same path.
        QFile file(sPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old\r\n");
    }
    FileLogger logger;
    logger.setLogDirectory(m_pDir->path());
    logger.setFileName(QStringLiteral("x.log"));
    logger.setReplaceExisting(bReplace);
    logger.openLog();
    const QByteArray baFile = readFile(sPath);
    if (bReplace) {
        verifyLog(baFile, kStartBanner);
    } else {
        QVERIFY(baFile.startsWith("old\r\n"));
        // Skips the old content, 5 bytes: three letters, CR and LF. What follows must equal a
        // newly made file.
        verifyLog(baFile.mid(5), kStartBanner);
    }
}

// The stamp is worked out once a second: a line of the next second must not keep the last one's.
void TstFileLogger::stampFollowsTheNextSecond()
{
    FileLogger logger;
    logger.setLogDirectory(m_pDir->path());
    logger.setFileName(QStringLiteral("x.log"));
    logger.openLog();
    logger.addToLog(QStringLiteral("first"));
    // Read after the first line was written, so that line's second is this one or an earlier one.
    // Waiting until the clock passes it guarantees a different second for the next line.
    const qint64 iFirstSecond = QDateTime::currentSecsSinceEpoch();
    QVERIFY(QTest::qWaitFor([iFirstSecond]() { return QDateTime::currentSecsSinceEpoch() > iFirstSecond; }, 3000));
    // Taken after the change of second and before the write, as the reference for the new stamp;
    // m_dtStart would be too early to expose a stale one.
    const QDateTime dtNext = QDateTime::currentDateTime();
    logger.addToLog(QStringLiteral("next"));
    const QByteArray baFile = readFile(m_pDir->filePath(QStringLiteral("x.log")));
    const QList<QByteArray> lstLines = baFile.split('\n');
    // The file ends in a line feed, so the last piece of the split is empty and size() - 2 is the
    // last line: "a\r\nb\r\n" gives "a\r", "b\r" and "", hence index 1. The split drops the line
    // feed, so it is put back.
    verifyLines(lstLines.value(lstLines.size() - 2) + '\n', {QStringLiteral("next")}, dtNext);
}

void TstFileLogger::withoutTimeStampsLinesAreBare()
{
    FileLogger logger;
    logger.setLogDirectory(m_pDir->path());
    logger.setFileName(QStringLiteral("x.log"));
    logger.setTimeStamps(false);
    logger.openLog();
    logger.addToLog(QStringLiteral("Grüße"));
    // join() sets CR LF only between the banner lines, so the text after it begins with the line
    // end of the last one.
    QCOMPARE(readFile(m_pDir->filePath(QStringLiteral("x.log"))),
             (kStartBanner.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nGrüße\r\n")).toUtf8());
}

void TstFileLogger::unopenableFileLeavesLoggerWithoutEffect()
{
    // A plain file where the log folder should be: nothing can be created.
    const QString sBlocker = m_pDir->filePath(QStringLiteral("logs"));
    {
        QFile file(sBlocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FileLogger logger;
    logger.setLogDirectory(sBlocker);
    logger.setFileName(QStringLiteral("x.log"));
    logger.openLog();
    QVERIFY(!logger.isOpen());
    logger.addToLog(QStringLiteral("lost"));
    logger.closeLog();
    // The blocking file must still be empty: neither the failed open nor the later calls wrote
    // into it.
    QCOMPARE(QFileInfo(sBlocker).size(), 0);
}

QTEST_GUILESS_MAIN(TstFileLogger)
#include "tst_filelogger.moc"

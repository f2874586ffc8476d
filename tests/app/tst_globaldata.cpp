// GlobalData is a process singleton with one log file per run, so every case runs
// this program again as a child in a fresh directory.

#include "filelogger.h"
#include "globaldata.h"
#include "logcheck.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace LogCheck;

namespace {
// Tells main() to act as the child. runInDir() passes it first and the mode second.
const char kChildArg[] = "--globaldata-child";
const QString kUmlautLine = QStringLiteral(">>INFO: Gerät gefunden: Übertragung größer");

// The child's side: standard output carries the debug level alone, which runInDir() parses, so
// nothing else may be printed here. Mode "close" closes the log and then tries one more line; with
// another mode the process ends with the log left open.
int runChild(const char* pMode)
{
    GlobalData::init(QDir::currentPath());
    GlobalData* pData = GlobalData::instance();
    // Both calls must give the same object. Exit code 3 reaches the parent as a failed run.
    if (GlobalData::instance() != pData)
        return 3;
    GlobalData::log(kUmlautLine);
    if (std::strcmp(pMode, "close") == 0) {
        pData->logger()->closeLog();
        GlobalData::log(QStringLiteral(">>INFO: after close"));
    }
    printf("%d\n", pData->debugLevel());
    return 0;
}
} // namespace

// The test process itself never touches GlobalData; it prepares a directory, starts the child
// there and examines the files left behind.
class TstGlobalData : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void debugSwitch_data();
    void debugSwitch();
    void closeThenLogWritesNothing();
    void secondRunMakesSecondFile();

private:
    // Runs the child in the case's directory and returns its debug level.
    int runInDir(const QString& sMode);
    QStringList logFiles() const;

    std::unique_ptr<QTemporaryDir> m_pDir;
    QDateTime m_dtStart;
};

void TstGlobalData::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    // Noted before a child starts, so it is a lower bound for the stamps in the log's name and
    // lines.
    m_dtStart = QDateTime::currentDateTime();
}

// Returns -1000 when the child doesn't finish in 30 seconds, crashes or exits with a code other
// than 0. No case expects that level, so the comparison in the caller fails.
int TstGlobalData::runInDir(const QString& sMode)
{
    QProcess child;
    // The child hands its current directory to GlobalData::init(), so this decides where
    // settings.ini is read and logs is created.
    child.setWorkingDirectory(m_pDir->path());
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildArg), sMode});
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1000;
    return child.readAllStandardOutput().trimmed().toInt();
}

QStringList TstGlobalData::logFiles() const
{
    // Sorted by name. The stamps have a fixed width, so this is also the order of time; a missing
    // folder gives an empty list.
    return QDir(m_pDir->filePath(QStringLiteral("logs"))).entryList(QDir::Files, QDir::Name);
}

void TstGlobalData::debugSwitch_data()
{
    QTest::addColumn<QByteArray>("baIni");
    QTest::addColumn<int>("iLevel");

    // A null array means that no settings.ini is written at all, which debugSwitch() tells apart
    // with isNull().
    QTest::newRow("no settings file") << QByteArray() << 0;
    QTest::newRow("key missing") << QByteArray("[APPLICATION]\nLANGUAGE=en\n") << 0;
    QTest::newRow("DEBUG 0") << QByteArray("[APPLICATION]\nDEBUG=0\n") << 0;
    QTest::newRow("DEBUG not a number") << QByteArray("[APPLICATION]\nDEBUG=yes\n") << 0;
    // Below its range: the default, off as before.
    QTest::newRow("DEBUG negative") << QByteArray("[APPLICATION]\nDEBUG=-1\n") << 0;
    QTest::newRow("DEBUG 1") << QByteArray("[APPLICATION]\nDEBUG=1\n") << 1;
    QTest::newRow("lower-case key") << QByteArray("[application]\ndebug=3\n") << 3;
}

void TstGlobalData::debugSwitch()
{
    QFETCH(QByteArray, baIni);
    QFETCH(int, iLevel);

    if (!baIni.isNull()) {
        QFile file(m_pDir->filePath(QStringLiteral("settings.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(baIni);
    }
    QCOMPARE(runInDir(QStringLiteral("log")), iLevel);

    // With debugging off the run must leave no trace: the directory holds settings.ini if the case
    // wrote it and otherwise nothing, hidden entries included.
    if (iLevel <= 0) {
        QVERIFY(!QFileInfo::exists(m_pDir->filePath(QStringLiteral("logs"))));
        QCOMPARE(QDir(m_pDir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 baIni.isNull() ? QStringList() : QStringList{"settings.ini"});
        return;
    }

    const QStringList lstFiles = logFiles();
    QCOMPARE(lstFiles.size(), 1);
    // The 17 digits are yyyyMMddHHmmsszzz: 4 for the year, 2 each for month, day, hour, minute and
    // second, 3 for milliseconds.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^log_(\\d{17})\\.log$")).match(lstFiles.first());
    QVERIFY2(match.hasMatch(), qPrintable(lstFiles.first()));
    const QString sStamp = match.captured(1);
    // Comparing text works as comparing times here, because the width is fixed and the largest
    // unit comes first.
    QVERIFY(sStamp >= m_dtStart.toString(QStringLiteral("yyyyMMddHHmmsszzz")));
    QVERIFY(sStamp <= QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")));

    // Ended without closing: no shutdown banner, but every line is on disk.
    verifyLines(readFile(m_pDir->filePath(QStringLiteral("logs/") + lstFiles.first())),
                kStartBanner + QStringList{kUmlautLine}, m_dtStart);
}

void TstGlobalData::closeThenLogWritesNothing()
{
    QFile file(m_pDir->filePath(QStringLiteral("settings.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[APPLICATION]\nDEBUG=1\n");
    // Closed before the child starts, so that the buffered text is on disk when the child reads
    // it.
    file.close();

    QCOMPARE(runInDir(QStringLiteral("close")), 1);
    const QStringList lstFiles = logFiles();
    QCOMPARE(lstFiles.size(), 1);
    // The line logged after closing must be absent: the shutdown banner is the last thing in the
    // file.
    verifyLines(readFile(m_pDir->filePath(QStringLiteral("logs/") + lstFiles.first())),
                kStartBanner + QStringList{kUmlautLine} + kShutdownBanner, m_dtStart);
}

void TstGlobalData::secondRunMakesSecondFile()
{
    QFile file(m_pDir->filePath(QStringLiteral("settings.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[APPLICATION]\nDEBUG=2\n");
    file.close();

    QCOMPARE(runInDir(QStringLiteral("close")), 2);
    const QStringList lstFirst = logFiles();
    QCOMPARE(lstFirst.size(), 1);
    // Kept to show further down that the second run leaves the first file byte for byte as it was.
    const QByteArray baFirst = readFile(m_pDir->filePath(QStringLiteral("logs/") + lstFirst.first()));

    QCOMPARE(runInDir(QStringLiteral("log")), 2);
    const QStringList lstBoth = logFiles();
    QCOMPARE(lstBoth.size(), 2);
    QCOMPARE(lstBoth.first(), lstFirst.first());
    // The later run has the greater stamp, so its file sorts last.
    QVERIFY(lstBoth.last() > lstFirst.first());
    QCOMPARE(readFile(m_pDir->filePath(QStringLiteral("logs/") + lstFirst.first())), baFirst);
    verifyLines(readFile(m_pDir->filePath(QStringLiteral("logs/") + lstBoth.last())),
                kStartBanner + QStringList{kUmlautLine}, m_dtStart);
}

int main(int argc, char** argv)
{
    // Must come before qExec(), which would take the child's arguments for its own. The count of 3
    // is program, switch and mode.
    if (argc == 3 && std::strcmp(argv[1], kChildArg) == 0)
        return runChild(argv[2]);
    QCoreApplication app(argc, argv);
    TstGlobalData test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_globaldata.moc"

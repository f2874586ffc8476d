/*
 * Tests the error files ExceptionLog writes, the clearing of their folder, and the file left by a
 * process that dies of an unhandled fault. The error folder lies under the current directory, so
 * init moves into a fresh temporary folder and cleanup moves back. For the crash tests the program
 * starts itself again with kCrashArg; main then calls crash instead of running tests, and the
 * parent checks the exit code and the files of that child.
 */
#include "exceptionlog.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using TestFiles::readFile;

#ifdef Q_OS_WIN
namespace {
// What Wine cannot show is expected to fail there, and nowhere else.
bool underWine()
{
    // Wine's ntdll exports this function and that of Windows does not, so finding it means Wine.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
} // namespace
#endif

namespace {
// As first of two arguments it turns the program into the child that crashes; the second says how.
const char kCrashArg[] = "--crash-child";

// Declared ahead: the pointer needs the function's address, and the function calls itself through
// the pointer.
int recurse(int iDepth);
// Called through a pointer the compiler cannot see through: it may not turn the recursion into
// a loop (mingw-w64's GCC does).
int (*volatile s_pRecurse)(int) = &recurse;

// Uses up the stack. A call holds at least 1024 bytes, so a stack of 8 MB is full in under 8200
// calls, long before iDepth could run past the range of int.
int recurse(int iDepth)
{
    if (iDepth < 0)
        return 0;
    // volatile keeps the array from being optimised away, and with it the size of the frame.
    volatile char buffer[1024];
    buffer[0] = static_cast<char>(iDepth);
    // The addition after the call needs buffer again, so the frame has to stay until the call
    // returns.
    return s_pRecurse(iDepth + 1) + buffer[0];
}

// Installs the handler and then dies in the way pHow names. An unknown word, or a fault that comes
// back, reaches exit(0) at the end, which the parent reports as a failure because it expects a
// code other than 0.
[[noreturn]] void crash(const char* pHow)
{
    ExceptionLog::installGlobalHandler();
    if (std::strcmp(pHow, "throw") == 0)
        throw std::runtime_error("nobody catches this");
    // An int is no std::exception, so there is no what() to ask for.
    if (std::strcmp(pHow, "throw-int") == 0)
        throw 42;
    if (std::strcmp(pHow, "throw-in-thread") == 0) {
        // An exception that leaves a thread's function ends in std::terminate on that thread; it
        // does not travel on to join.
        std::thread worker([] { throw std::logic_error("from a worker"); });
        worker.join();
    }
    // Only the signal, with no bad memory access behind it; "null-write" makes a real one.
    if (std::strcmp(pHow, "segv") == 0)
        std::raise(SIGSEGV);
    if (std::strcmp(pHow, "null-write") == 0) {
        // volatile, so the compiler does not drop the store as useless.
        volatile int* pNull = nullptr;
        *pNull = 1;
    }
    if (std::strcmp(pHow, "null-write-in-thread") == 0) {
        std::thread worker([] {
            volatile int* pNull = nullptr;
            *pNull = 1;
        });
        // Waits for the worker; otherwise this thread could reach exit(0) before the fault
        // happens.
        worker.join();
    }
    if (std::strcmp(pHow, "stack-overflow") == 0)
        recurse(0);
    if (std::strcmp(pHow, "abort") == 0)
        std::abort();
    if (std::strcmp(pHow, "fpe") == 0)
        std::raise(SIGFPE);
    if (std::strcmp(pHow, "raise-abort") == 0)
        std::raise(SIGABRT);
    if (std::strcmp(pHow, "terminate") == 0)
        std::terminate();
    std::exit(0);
}

// A file that cannot be opened is passed over here and shows later as a wrong count.
void touch(const QString& sPath)
{
    QFile file(sPath);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}
} // namespace

class TstExceptionLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noFolderUntilFirstIncident();
    void writesOneFileWithTwoLines();
    void folderClearedOnlyWhenCountPassesLimit_data();
    void folderClearedOnlyWhenCountPassesLimit();
    void foreignFilesNeitherCountedNorDeleted();
    void cleanWithoutFolderDoesNothing();
    void unwritableFolderIsIgnored();
    void sameMillisecondReplacesWhole();
    void concurrentWritersNeverInterleave();
    void unhandledCrashLeavesOneErrorFile_data();
    void unhandledCrashLeavesOneErrorFile();

private:
    QString errorDir() const { return m_pDir->filePath(QStringLiteral("error")); }
    // A folder that does not exist gives an empty list.
    QStringList errorFiles() const { return QDir(errorDir()).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<QTemporaryDir> m_pDir;
    // The folder the program was started in.
    QString m_sOldDir;
};

void TstExceptionLog::initTestCase()
{
    m_sOldDir = QDir::currentPath();
}

void TstExceptionLog::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    QVERIFY(QDir::setCurrent(m_pDir->path()));
}

// Leaves the folder before deleting it, because Windows does not remove a directory that is a
// process's current one.
void TstExceptionLog::cleanup()
{
    QDir::setCurrent(m_sOldDir);
    m_pDir.reset();
}

void TstExceptionLog::noFolderUntilFirstIncident()
{
    ExceptionLog::cleanErrorFolder();
    QVERIFY(!QFileInfo::exists(errorDir()));
    // The path is given with its final slash even though the folder does not exist yet.
    QCOMPARE(ExceptionLog::errorFolder(), QDir::currentPath() + QStringLiteral("/error/"));
}

void TstExceptionLog::writesOneFileWithTwoLines()
{
    // Taken before and after the call, so the stamp in the file name must lie between the two. The
    // stamps have a fixed width with the year first, so comparing them as text compares the times.
    const QString sBefore = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    ExceptionLog::writeError(QStringLiteral("Lorimet->closeEvent()"), QStringLiteral("EXCEPTION"));
    const QString sAfter = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));

    const QStringList lstFiles = errorFiles();
    QCOMPARE(lstFiles.size(), 1);
    // Eight digits of date and nine of time, down to the millisecond.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d{8}-\\d{9})\\.err$")).match(lstFiles.first());
    QVERIFY2(match.hasMatch(), qPrintable(lstFiles.first()));
    QVERIFY(match.captured(1) >= sBefore && match.captured(1) <= sAfter);
    QCOMPARE(readFile(errorDir() + QLatin1Char('/') + lstFiles.first()),
             QByteArray("Caller: Lorimet->closeEvent()\r\nMessage: EXCEPTION\r\n"));
}

// The new file is counted too: 199 + 1 = 200 stays, while 200 + 1 = 201 clears the folder, the new
// file included.
void TstExceptionLog::folderClearedOnlyWhenCountPassesLimit_data()
{
    QTest::addColumn<QStringList>("lstExtensions");
    QTest::addColumn<int>("iPresent");
    QTest::addColumn<int>("iLeftAfter");

    const QStringList lstErr{"err"};
    const QStringList lstAll{"err", "err2", "zip", "dmp", "dat", "dmp2"};
    QTest::newRow("199 present, 200 kept") << lstErr << 199 << 200;
    QTest::newRow("200 present, the 201st clears all") << lstErr << 200 << 0;
    QTest::newRow("every counted extension") << lstAll << 200 << 0;
    QTest::newRow("every counted extension, 200 kept") << lstAll << 199 << 200;
}

void TstExceptionLog::folderClearedOnlyWhenCountPassesLimit()
{
    QFETCH(QStringList, lstExtensions);
    QFETCH(int, iPresent);
    QFETCH(int, iLeftAfter);

    QVERIFY(QDir().mkpath(errorDir()));
    // The extensions are handed out in turn: with six of them, 200 files give 33 or 34 of each. If
    // one were not counted, the total would stay below the limit and nothing would be cleared.
    for (int i = 0; i < iPresent; ++i)
        touch(errorDir() + QStringLiteral("/old%1.").arg(i) + lstExtensions.at(i % lstExtensions.size()));

    ExceptionLog::writeError(QStringLiteral("caller"), QStringLiteral("message"));
    QCOMPARE(errorFiles().size(), iLeftAfter);

    // After a clearing the next incident starts again with one file.
    if (iLeftAfter == 0) {
        ExceptionLog::writeError(QStringLiteral("caller"), QStringLiteral("next"));
        QCOMPARE(errorFiles().size(), 1);
        QVERIFY(errorFiles().first().endsWith(QStringLiteral(".err")));
    }
}

void TstExceptionLog::foreignFilesNeitherCountedNorDeleted()
{
    QVERIFY(QDir().mkpath(errorDir()));
    // Near misses are among them: "x.err.bak" has a counted extension in the middle, and
    // "dump.dmp3" goes one character beyond one.
    const QStringList lstForeign{"notes.txt", "trace.log", "x.err.bak", "readme", "dump.dmp3"};
    for (const QString& sName : lstForeign)
        touch(errorDir() + QLatin1Char('/') + sName);
    // Neither a folder nor a link counts as a file of the folder.
    QVERIFY(QDir().mkpath(errorDir() + QStringLiteral("/folder.err")));
    QVERIFY(TestFiles::makeLink(errorDir() + QStringLiteral("/notes.txt"), errorDir() + QStringLiteral("/link.err")));
    for (int i = 0; i < 199; ++i)
        touch(errorDir() + QStringLiteral("/old%1.err").arg(i));

    // 200 counted now: nothing goes. (Whether a listing of files shows the link differs: Wine's
    // links are no files to Qt.)
    const int iListed = errorFiles().size();
    ExceptionLog::writeError(QStringLiteral("caller"), QStringLiteral("message"));
    QCOMPARE(errorFiles().size(), iListed + 1);

    // An incident of the same millisecond would replace the last file instead of adding one.
    QTest::qSleep(2);
    // The 201st counted file: the .err files go, and the foreign files, the folder and the link
    // must be all that is left.
    ExceptionLog::writeError(QStringLiteral("caller"), QStringLiteral("message"));
    // System also lists links without a target, so the link would still show if notes.txt had been
    // deleted.
    QStringList lstLeft = QDir(errorDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    lstLeft.sort();
    QStringList lstExpected = lstForeign + QStringList{"folder.err", "link.err"};
    lstExpected.sort();
#ifdef Q_OS_WIN
    if (underWine())
        QEXPECT_FAIL("", "Qt under Wine lists no link that Wine made", Continue);
#endif
    QCOMPARE(lstLeft, lstExpected);
}

void TstExceptionLog::cleanWithoutFolderDoesNothing()
{
    // A counted extension, but in the current directory: with the error folder missing, cleaning
    // must not turn to the files here.
    touch(m_pDir->filePath(QStringLiteral("a.err")));
    ExceptionLog::cleanErrorFolder();
    QVERIFY(QFileInfo::exists(m_pDir->filePath(QStringLiteral("a.err"))));
    QVERIFY(!QFileInfo::exists(errorDir()));
}

void TstExceptionLog::unwritableFolderIsIgnored()
{
    // A plain file named "error" keeps the folder from being made.
    touch(errorDir());
    ExceptionLog::writeError(QStringLiteral("caller"), QStringLiteral("message"));
    // Getting here shows that the failed write came back without an exception; the plain file must
    // still be in its place.
    QVERIFY(QFileInfo(errorDir()).isFile());
}

void TstExceptionLog::sameMillisecondReplacesWhole()
{
    // Far more calls than milliseconds pass: many share a time stamp and so a file; the
    // last of each millisecond stays, whole.
    const int iCount = 150;
    for (int i = 0; i < iCount; ++i)
        ExceptionLog::writeError(QStringLiteral("caller %1").arg(i), QStringLiteral("EXCEPTION"));

    const QStringList lstFiles = errorFiles();
    QVERIFY(!lstFiles.isEmpty());
    // Only bounds can be checked, since the number of calls sharing a millisecond depends on the
    // machine.
    QVERIFY(lstFiles.size() <= iCount);
    const QRegularExpression reName(QStringLiteral("^\\d{8}-\\d{9}\\.err$"));
    const QRegularExpression reContent(QStringLiteral("^Caller: caller \\d+\\r\\nMessage: EXCEPTION\\r\\n$"));
    for (const QString& sName : lstFiles) {
        QVERIFY2(reName.match(sName).hasMatch(), qPrintable(sName));
        const QString sContent = QString::fromUtf8(readFile(errorDir() + QLatin1Char('/') + sName));
        QVERIFY2(reContent.match(sContent).hasMatch(), qPrintable(sName + QLatin1Char(' ') + sContent));
    }
    // The very last incident is always kept.
    QSet<QByteArray> setContents;
    // The last incident is looked for by its content, because its file name depends on the time.
    for (const QString& sName : lstFiles)
        setContents.insert(readFile(errorDir() + QLatin1Char('/') + sName));
    QVERIFY(
        setContents.contains(QStringLiteral("Caller: caller %1\r\nMessage: EXCEPTION\r\n").arg(iCount - 1).toUtf8()));
}

// Two threads write at the same time and can meet in the same millisecond, and so in the same
// file. Whichever wins, a file must hold one whole message.
void TstExceptionLog::concurrentWritersNeverInterleave()
{
    // At most 2 * 60 = 120 files, below the limit at which the folder is cleared. As a constant it
    // can be used in the lambda without a capture.
    const int iPerThread = 60;
    auto writer = [](const QString& sCaller) {
        for (int i = 0; i < iPerThread; ++i)
            ExceptionLog::writeError(sCaller + QString::number(i), QStringLiteral("Ausnahme äöü"));
    };
    std::thread gui(writer, QStringLiteral("Lorimet->on_newDatagram()() "));
    std::thread ping(writer, QStringLiteral("OstlundWorker->prDeviceStates() "));
    gui.join();
    ping.join();

    const QStringList lstFiles = errorFiles();
    QVERIFY(!lstFiles.isEmpty());
    QVERIFY(lstFiles.size() <= 2 * iPerThread);
    // The pattern covers the whole content, so text of both threads in one file does not match.
    // The umlauts also check that the file is written as UTF-8.
    const QRegularExpression reContent(
        QStringLiteral("^Caller: (Lorimet->on_newDatagram\\(\\)\\(\\)|OstlundWorker->prDeviceStates\\(\\)) \\d+\\r\\n"
                       "Message: Ausnahme äöü\\r\\n$"));
    for (const QString& sName : lstFiles) {
        const QString sContent = QString::fromUtf8(readFile(errorDir() + QLatin1Char('/') + sName));
        QVERIFY2(reContent.match(sContent).hasMatch(), qPrintable(sName + QLatin1Char(' ') + sContent));
    }
}

// The words must be those crash compares with; any other makes the child end with 0.
void TstExceptionLog::unhandledCrashLeavesOneErrorFile_data()
{
    QTest::addColumn<QString>("sHow");
    QTest::newRow("uncaught std exception") << "throw";
    QTest::newRow("uncaught int") << "throw-int";
    QTest::newRow("uncaught in a second thread") << "throw-in-thread";
    QTest::newRow("SIGSEGV raised") << "segv";
    QTest::newRow("write through null") << "null-write";
    QTest::newRow("write through null in a second thread") << "null-write-in-thread";
    QTest::newRow("stack overflow") << "stack-overflow";
    QTest::newRow("abort") << "abort";
    QTest::newRow("SIGFPE") << "fpe";
    QTest::newRow("SIGABRT raised") << "raise-abort";
    QTest::newRow("std::terminate") << "terminate";
}

void TstExceptionLog::unhandledCrashLeavesOneErrorFile()
{
    QFETCH(QString, sHow);

    QProcess child;
    // The child's error folder then lies in the temporary folder, where errorFiles looks.
    child.setWorkingDirectory(m_pDir->path());
    // Wine under a full test run once failed to create the child at all. Starting it is this
    // test's own business, not what it tests: a failed start is tried again, and said.
    bool bStarted = false;
    for (int iTry = 0; iTry < 3 && !bStarted; ++iTry) {
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kCrashArg), sHow});
        bStarted = child.waitForStarted();
        if (!bStarted)
            qWarning("the child did not start: %s", qPrintable(child.errorString()));
    }
    QVERIFY2(bStarted, qPrintable(child.errorString()));
    QVERIFY2(child.waitForFinished(20000), "the crashed child hangs");
    // A process killed by a signal counts as CrashExit, so the handler has to end the child
    // itself, with a code other than 0.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
#ifdef Q_OS_WIN
    // Windows raises the overflow with room left on the stack; Wine has none left and ends the
    // process with status 0 before any handler runs.
    if (underWine())
        QEXPECT_FAIL("stack overflow", "Wine ends a process whose stack overflowed before any handler", Abort);
#endif
    QVERIFY(child.exitCode() != 0);

    const QStringList lstFiles = errorFiles();
    // An uncaught exception goes through std::terminate and on to abort, two places where a
    // handler can step in; one fault must still leave one file.
    QCOMPARE(lstFiles.size(), 1);
    QVERIFY(lstFiles.first().endsWith(QStringLiteral(".err")));
    // The text is the same for all rows and does not tell the kind of fault.
    QCOMPARE(readFile(errorDir() + QLatin1Char('/') + lstFiles.first()),
             QByteArray("Caller: Main - GlobalExceptionHandler\r\nMessage: Unhandled Exception!\r\n"));
}

int main(int argc, char** argv)
{
    // Checked before Qt Test starts, which installs fault handlers of its own that would get in
    // the way of the one under test.
    if (argc == 3 && std::strcmp(argv[1], kCrashArg) == 0)
        crash(argv[2]);
    QCoreApplication app(argc, argv);
    TstExceptionLog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exceptionlog.moc"

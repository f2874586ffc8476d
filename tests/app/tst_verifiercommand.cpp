// lorimet-verifier as the installer runs it: the password on standard input, the verifier file
// it writes, and what it refuses.
#include "productionverifier.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>

// Qt's own counter, declared here by hand; permissions are read from the NTFS access list while it
// is above zero.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;
#endif

namespace {
const QString kPassword = QStringLiteral("Schichtleiter-Prüfung");

struct Run
{
    // Stays -1 when the program does not start, does not finish in time or crashes, so it cannot
    // be mistaken for one of the exit codes expected here.
    int iExitCode = -1;
    QByteArray baOutput; // stdout and stderr
};

// Runs the command to its end with baInput as its whole standard input. On an early return the
// QProcess destructor kills a child that is still running.
Run runCommand(const QStringList& lstArgs, const QByteArray& baInput)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(TestFiles::programPath(QStringLiteral("lorimet-verifier")), lstArgs);
    Run run;
    if (!process.waitForStarted(5000))
        return run;
    process.write(baInput);
    // Closing the channel gives the child its end of input. Without it, a password without a line
    // end would leave the child waiting for more until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        return run;
    // After a crash exitCode() has no meaning, so the exit status is asked first.
    run.iExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.baOutput = process.readAll();
    return run;
}
} // namespace

class TstVerifierCommand : public QObject
{
    Q_OBJECT

private slots:
    void writesVerifier_data();
    void writesVerifier();
    void refuses_data();
    void refuses();
    void defaultCountIsHigh();
};

// The four inputs must lead to the same password: the line end is not part of it, and whatever
// follows the first line is ignored.
void TstVerifierCommand::writesVerifier_data()
{
    QTest::addColumn<QByteArray>("baInput");
    QTest::newRow("line") << kPassword.toUtf8() + '\n';
    QTest::newRow("without line end") << kPassword.toUtf8();
    QTest::newRow("Windows line end") << kPassword.toUtf8() + "\r\n";
    QTest::newRow("only the first line") << kPassword.toUtf8() + "\nsomething else\n";
}

void TstVerifierCommand::writesVerifier()
{
    QFETCH(QByteArray, baInput);
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("production.verifier"));
    // The low count keeps the key derivation short in this test.
    const Run run = runCommand({QStringLiteral("--iterations"), QStringLiteral("1000"), sPath}, baInput);
    QCOMPARE(run.iExitCode, 0);
    QVERIFY(!run.baOutput.contains(kPassword.toUtf8()));
    // Not a terminal: no questions, one line read.
    QVERIFY(!run.baOutput.contains("Repeat"));

    QFile file(sPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray baText = file.readAll();
    QVERIFY(!baText.contains(kPassword.toUtf8()));
    // Windows keeps who may write a file in its access list, not in mode bits: Qt reads the list
    // only when asked to.
#ifdef Q_OS_WIN
    ++qt_ntfs_permission_lookup;
#endif
    const QFileDevice::Permissions permissions = QFileInfo(sPath).permissions();
#ifdef Q_OS_WIN
    // Takes back the increment above, so that later permission queries are not slowed down by
    // access list lookups.
    --qt_ntfs_permission_lookup;
#endif
    // Other accounts may read the file but not write it: whoever could replace it could set a
    // password of their own.
    QVERIFY(permissions.testFlag(QFileDevice::ReadOther));
#ifdef Q_OS_WIN
    // ntdll.dll exports this function under Wine alone. The expected failure applies to the next
    // check, and Continue lets the checks after it run.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        QEXPECT_FAIL("", "Wine keeps no access lists: it reports every right for everyone", Continue);
#endif
    QVERIFY(!permissions.testFlag(QFileDevice::WriteOther));
    const ProductionVerifier verifier = ProductionVerifier::load(sPath);
    QCOMPARE(verifier.iterations(), 1000);
    QVERIFY(verifier.verify(kPassword));
    // For the row with the Windows line end this shows that the carriage return was cut off and
    // not taken into the password.
    QVERIFY(!verifier.verify(kPassword + QLatin1Char('\r')));
}

// Exit code 2 stands for arguments that are refused, 1 for a password that is missing or a file
// that cannot be written.
void TstVerifierCommand::refuses_data()
{
    QTest::addColumn<QStringList>("lstArgs");
    QTest::addColumn<QByteArray>("baInput");
    QTest::addColumn<int>("iExitCode");
    const QString sFile = QStringLiteral("production.verifier");
    QTest::newRow("no input") << QStringList{sFile} << QByteArray() << 1;
    QTest::newRow("empty line") << QStringList{sFile} << QByteArray("\n") << 1;
    // A password on the command line would stay in the shell's history.
    QTest::newRow("password as argument") << QStringList{kPassword, sFile} << kPassword.toUtf8() << 2;
    // 999 is one below the count of 1000 that writesVerifier() uses with success.
    QTest::newRow("cheap count") << QStringList{QStringLiteral("--iterations"), QStringLiteral("999"), sFile}
                                 << kPassword.toUtf8() << 2;
    QTest::newRow("count too high") << QStringList{QStringLiteral("--iterations"), QStringLiteral("20000001"), sFile}
                                    << kPassword.toUtf8() << 2;
    QTest::newRow("count not a number") << QStringList{QStringLiteral("--iterations"), QStringLiteral("many"), sFile}
                                        << kPassword.toUtf8() << 2;
    QTest::newRow("folder missing") << QStringList{QStringLiteral("missing/production.verifier")} << kPassword.toUtf8()
                                    << 1;
}

void TstVerifierCommand::refuses()
{
    QFETCH(QStringList, lstArgs);
    QFETCH(QByteArray, baInput);
    QFETCH(int, iExitCode);
    QTemporaryDir dir;
    QStringList lstPaths;
    // Arguments containing "verifier" are taken as file names and moved into the temporary folder;
    // options, counts and the password pass unchanged. A new row needs that word in its file name,
    // or the command would write to the working directory.
    for (const QString& sArg : lstArgs)
        lstPaths << (sArg.contains(QLatin1String("verifier")) ? dir.filePath(sArg) : sArg);
    const Run run = runCommand(lstPaths, baInput);
    QCOMPARE(run.iExitCode, iExitCode);
    QVERIFY(!run.baOutput.isEmpty());
    QVERIFY(!run.baOutput.contains(kPassword.toUtf8()));
    // A refusal leaves nothing behind in the folder, and the missing subfolder is not created
    // either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TstVerifierCommand::defaultCountIsHigh()
{
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("production.verifier"));
    // Without --iterations the command derives the key with its default count, so this run takes
    // longer than the others.
    QCOMPARE(runCommand({sPath}, kPassword.toUtf8()).iExitCode, 0);
    const ProductionVerifier verifier = ProductionVerifier::load(sPath);
    QCOMPARE(verifier.iterations(), ProductionVerifier::kDefaultIterations);
    // The fixed lower bound catches a lowered kDefaultIterations, which the comparison above would
    // follow without notice.
    QVERIFY(verifier.iterations() >= 600000);
}

QTEST_GUILESS_MAIN(TstVerifierCommand)
#include "tst_verifiercommand.moc"

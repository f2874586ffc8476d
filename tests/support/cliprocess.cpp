/*
 * Runs the command-line program once to its end and gathers exit code, output, errors and elapsed
 * time into one Result.
 */
#include "cliprocess.h"

#include "testfiles.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {
// A Windows console program ends its lines with CR LF; the cases read lines as on Linux.
QString lines(const QByteArray& baText)
{
    QString sText = QString::fromUtf8(baText);
#ifdef Q_OS_WIN
    sText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
#endif
    return sText;
}
} // namespace

CliProcess::Result CliProcess::run(const QString& sFolder, const QStringList& lstArgs, int iTimeoutMs)
{
    QProcess process;
    process.setWorkingDirectory(sFolder);
    QElapsedTimer timer;
    timer.start();
    process.start(TestFiles::programPath(QStringLiteral("lorimet-cli")), lstArgs);
    // Must follow start; a child that reads its input then meets end of file instead of waiting.
    process.closeWriteChannel();
    Result result;
    if (!process.waitForFinished(iTimeoutMs)) {
        // Also reached when the program never started; iCode then keeps its -1. The second wait
        // lets a killed process end before its output is read.
        process.kill();
        process.waitForFinished(2000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.iCode = process.exitCode();
    }
    result.iMs = timer.elapsed();
    result.sOut = lines(process.readAllStandardOutput());
    result.sErr = lines(process.readAllStandardError());
    return result;
}

/*
 * Runs a local program directly, blocking until it ends; psOut is written on success only, psError
 * on failure only.
 */
#include "hosttool.h"

#include <QProcess>
#include <QStandardPaths>

bool HostTool::run(const QString& sProgram, const QStringList& lstArgs, QString* psOut, QString* psError)
{
    const QString sPath = QStandardPaths::findExecutable(sProgram);
    if (sPath.isEmpty()) {
        *psError = sProgram + QStringLiteral(" not found");
        return false;
    }
    QProcess process;
    process.start(sPath, lstArgs);
    // The exit code means something only after a normal exit, so it is tested last. On a timeout
    // the message holds whatever error text had arrived.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *psError = sProgram + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    *psOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

QString HostTool::fileArgument(const QString& sPath)
{
    return sPath;
}

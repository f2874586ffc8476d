/*
 * Writes each reported error to a file of its own, named after the local time, repeats it in the
 * debug output and then checks the size of the folder. The handler for unhandled exceptions takes
 * the same path through writeError() with a fixed text. The folder is worked out from the current
 * working directory at every call, so it follows a change of that directory.
 */
#include "exceptionlog.h"

#include "logcategories.h"
#include "platformservices.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRecursiveMutex>

QString ExceptionLog::errorFolder()
{
    return QDir::currentPath() + QStringLiteral("/error/");
}

void ExceptionLog::writeError(const QString& sCaller, const QString& sMessage)
{
    const QString sFolder = errorFolder();
    QDir().mkpath(sFolder);

    // Two threads may meet here within one millisecond: they share the file name, and
    // the later incident replaces the earlier whole instead of interleaving with it.
    // Recursive and bounded, so a fault inside this very function still gets its file.
    static QRecursiveMutex s_mutex;
    // After two seconds without the lock the file is written anyway; bLocked makes sure that only
    // a lock really taken is released.
    const bool bLocked = s_mutex.tryLock(2000);

    QFile file(sFolder + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) +
               QStringLiteral(".err"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (bLocked)
            s_mutex.unlock();
        // Without a file the incident is given up quietly: no debug line and no cleaning.
        return;
    }
    const QString sContent = QStringLiteral("Caller: ") + sCaller + QStringLiteral("\r\n") +
                             QStringLiteral("Message: ") + sMessage + QStringLiteral("\r\n");
    file.write(sContent.toUtf8());
    file.flush();
    file.close();
    if (bLocked)
        s_mutex.unlock();

    // Runs after the unlock, so that slow debug output does not hold up another thread's report.
    qCDebug(lcCore).noquote() << QStringLiteral("### EXCEPTION! Caller: ") + sCaller + QStringLiteral(" MSG: ") +
                                     sMessage + QStringLiteral(" ###");
    cleanErrorFolder();
}

void ExceptionLog::cleanErrorFolder()
{
    QDir dir(errorFolder());
    if (!dir.exists())
        return;
    const QStringList lstPatterns{QStringLiteral("*.err"), QStringLiteral("*.err2"), QStringLiteral("*.zip"),
                                  QStringLiteral("*.dmp"), QStringLiteral("*.dat"),  QStringLiteral("*.dmp2")};
    const QFileInfoList lstFiles = dir.entryInfoList(lstPatterns, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    // With 200 files nothing happens; the 201st removes them all, the one just written included.
    if (lstFiles.size() <= kMaxFiles)
        return;
    for (const QFileInfo& info : lstFiles)
        QFile::remove(info.absoluteFilePath());
}

namespace {
// The handler takes no arguments, so the file can tell only that an exception went unhandled.
void onUnhandledException()
{
    ExceptionLog::writeError(QStringLiteral("Main - GlobalExceptionHandler"), QStringLiteral("Unhandled Exception!"));
}
} // namespace

void ExceptionLog::installGlobalHandler()
{
    PlatformServices::installUnhandledExceptionHandler(&onUnhandledException);
}

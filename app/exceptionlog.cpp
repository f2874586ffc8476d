#include "exceptionlog.h"

#include "platformservices.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ExceptionLog::errorFolder()
{
    return QDir::currentPath() + QStringLiteral("/error/");
}

void ExceptionLog::writeError(const QString& sCaller, const QString& sMessage)
{
    const QString sFolder = errorFolder();
    QDir().mkpath(sFolder);

    // Incidents within one millisecond (often from two threads) must not share
    // a file: the later would truncate the earlier or interleave with it.
    const QString sBase = sFolder + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    QFile file;
    for (int i = 0; i < 1000 && !file.isOpen(); ++i) {
        file.setFileName(i == 0 ? sBase + QStringLiteral(".err") : sBase + QStringLiteral("_%1.err").arg(i));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !file.exists())
            return;
    }
    if (!file.isOpen())
        return;
    const QString sContent = QStringLiteral("Caller: ") + sCaller + QStringLiteral("\r\n") +
                             QStringLiteral("Message: ") + sMessage + QStringLiteral("\r\n");
    file.write(sContent.toUtf8());
    file.flush();
    file.close();

    qDebug().noquote() << QStringLiteral("### EXCEPTION! Caller: ") + sCaller + QStringLiteral(" MSG: ") + sMessage +
                              QStringLiteral(" ###");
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
    if (lstFiles.size() <= kMaxFiles)
        return;
    for (const QFileInfo& info : lstFiles)
        QFile::remove(info.absoluteFilePath());
}

namespace {
void onUnhandledException()
{
    ExceptionLog::writeError(QStringLiteral("Main - GlobalExceptionHandler"), QStringLiteral("Unhandled Exception!"));
}
} // namespace

void ExceptionLog::installGlobalHandler()
{
    PlatformServices::installUnhandledExceptionHandler(&onUnhandledException);
}

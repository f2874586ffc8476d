#include "filelogger.h"

#include <QDateTime>
#include <QDir>

namespace {
const QString kHashLine(40, QLatin1Char('#'));
}

FileLogger::FileLogger(QObject* parent)
    : QObject(parent), m_lstStartBanner{kHashLine, QStringLiteral("############    STARTUP   ##############"),
                                        kHashLine, QString(), QString()},
      m_lstShutdownBanner{QString(), QString(), kHashLine, QStringLiteral("############    SHUTDOWN   #############"),
                          kHashLine}
{
}

FileLogger::~FileLogger() = default;

void FileLogger::setLogDirectory(const QString& sDirectory)
{
    m_sLogDirectory = sDirectory;
    if (!m_sLogDirectory.endsWith(QLatin1Char('/')))
        m_sLogDirectory += QLatin1Char('/');
}

void FileLogger::openLog()
{
    if (m_pFile)
        closeLog();

    QDir().mkpath(m_sLogDirectory);
    const QString sPath = filePath();
    if (m_bReplaceExisting && QFile::exists(sPath))
        QFile::remove(sPath);

    auto pFile = std::make_unique<QFile>(sPath);
    if (!pFile->open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    m_pFile = std::move(pFile);

    for (const QString& sLine : m_lstStartBanner)
        addToLog(sLine);
}

void FileLogger::closeLog()
{
    if (!m_pFile)
        return;
    for (const QString& sLine : m_lstShutdownBanner)
        addToLog(sLine);
    m_pFile->close();
    m_pFile.reset();
}

// The local time is worked out once a second: without TZ set, every conversion reads the zone
// file anew, which a log line per datagram would pay thousands of times a second.
QString FileLogger::timeStamp()
{
    const qint64 iSecond = QDateTime::currentSecsSinceEpoch();
    if (iSecond != m_iStampSecond) {
        m_iStampSecond = iSecond;
        m_sStamp = QDateTime::fromSecsSinceEpoch(iSecond).toString(QStringLiteral("[dd.MM.yy hh:mm:ss] | "));
    }
    return m_sStamp;
}

void FileLogger::addToLog(const QString& sMessage)
{
    if (!m_pFile)
        return;
    QString sLine;
    if (m_bTimeStamps)
        sLine = timeStamp();
    sLine += sMessage;
    sLine += QLatin1String("\r\n");
    // A full disk or a vanished file must never disturb the caller.
    m_pFile->write(sLine.toUtf8());
    m_pFile->flush();
}

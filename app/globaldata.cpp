#include "globaldata.h"

#include "appsettings.h"
#include "filelogger.h"
#include "settingskeys.h"

#include <QDateTime>
#include <QDir>

GlobalData* GlobalData::instance()
{
    // Never destroyed: log calls may come until the very end of the process.
    static GlobalData* s_pInstance = new GlobalData;
    return s_pInstance;
}

void GlobalData::log(const QString& sLine)
{
    instance()->logger()->addToLog(sLine);
}

GlobalData::GlobalData()
{
    const QString sWorkDir = QDir::currentPath();
    {
        AppSettings settings(sWorkDir + QStringLiteral("/settings.ini"));
        m_iDebug = settings.readInt(SettingsKeys::Debug, 0);
    }
    m_pLogger = new FileLogger(this);
    if (m_iDebug > 0) {
        m_pLogger->setLogDirectory(sWorkDir + QStringLiteral("/logs"));
        m_pLogger->setFileName(QStringLiteral("log_") +
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")) +
                               QStringLiteral(".log"));
        m_pLogger->setReplaceExisting(true);
        m_pLogger->setTimeStamps(true);
        m_pLogger->openLog();
    }
}

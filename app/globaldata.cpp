#include "globaldata.h"

#include "appsettings.h"
#include "filelogger.h"
#include "settingskeys.h"
#include "settingstable.h"

#include <QDateTime>
#include <QDir>

GlobalData* GlobalData::instance()
{
    // Never destroyed: log calls may come until the very end of the process.
    static GlobalData* s_pInstance = [] {
        auto* pData = new GlobalData;
        pData->m_pLogger = new FileLogger(pData);
        return pData;
    }();
    return s_pInstance;
}

void GlobalData::init(const QString& sFolder)
{
    instance()->open(sFolder);
}

void GlobalData::log(const QString& sLine)
{
    instance()->logger()->addToLog(sLine);
}

void GlobalData::open(const QString& sFolder)
{
    {
        AppSettings settings(sFolder + QStringLiteral("/settings.ini"));
        // A value out of its range is the front ends' to report; here it is only not taken.
        m_iDebug = SettingsTable::number(settings, SettingsKeys::Debug);
    }
    m_pLogger->closeLog();
    if (m_iDebug > 0) {
        m_pLogger->setLogDirectory(sFolder + QStringLiteral("/logs"));
        m_pLogger->setFileName(QStringLiteral("log_") +
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")) +
                               QStringLiteral(".log"));
        m_pLogger->setReplaceExisting(true);
        m_pLogger->setTimeStamps(true);
        m_pLogger->openLog();
    }
}

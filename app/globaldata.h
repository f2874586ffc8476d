#pragma once

#include <QObject>

class FileLogger;

// The one process-wide object behind every log call.
class GlobalData : public QObject
{
    Q_OBJECT

public:
    // Reads APPLICATION/DEBUG from sFolder/settings.ini and, when it is above 0, opens a
    // log file in sFolder/logs; a log opened earlier is closed first. Until the first
    // call nothing is logged.
    static void init(const QString& sFolder);
    static GlobalData* instance();

    FileLogger* logger() const { return m_pLogger; }
    int debugLevel() const { return m_iDebug; }

    // Shorthand for instance()->logger()->addToLog(sLine).
    static void log(const QString& sLine);

private:
    GlobalData() = default;
    void open(const QString& sFolder);

    int m_iDebug = 0;
    FileLogger* m_pLogger = nullptr;
};

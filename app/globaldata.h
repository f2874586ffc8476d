#pragma once

#include <QObject>

class FileLogger;

// The one process-wide object behind every log call.
class GlobalData : public QObject
{
    Q_OBJECT

public:
    static GlobalData* instance();

    FileLogger* logger() const { return m_pLogger; }
    int debugLevel() const { return m_iDebug; }

    // Shorthand for instance()->logger()->addToLog(sLine).
    static void log(const QString& sLine);

private:
    GlobalData();

    int m_iDebug = 0;
    FileLogger* m_pLogger = nullptr;
};

#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// Writes the diagnostic log: one file per run, every line time-stamped and
// flushed at once so the log survives a crash up to its last line.
class FileLogger : public QObject
{
    Q_OBJECT

public:
    explicit FileLogger(QObject* parent = nullptr);
    ~FileLogger() override;

    void setLogDirectory(const QString& sDirectory);
    QString logDirectory() const { return m_sLogDirectory; }
    void setFileName(const QString& sFileName) { m_sFileName = sFileName; }
    QString fileName() const { return m_sFileName; }
    QString filePath() const { return m_sLogDirectory + m_sFileName; }
    void setTimeStamps(bool bTimeStamps) { m_bTimeStamps = bTimeStamps; }
    void setReplaceExisting(bool bReplace) { m_bReplaceExisting = bReplace; }

    bool isOpen() const { return m_pFile != nullptr; }
    void openLog();
    void closeLog();

public slots:
    void addToLog(const QString& sMessage);

private:
    QString timeStamp();

    QString m_sLogDirectory;
    QString m_sFileName;
    bool m_bTimeStamps = true;
    bool m_bReplaceExisting = true;
    std::unique_ptr<QFile> m_pFile;
    qint64 m_iStampSecond = -1; // the second m_sStamp shows
    QString m_sStamp;
    const QStringList m_lstStartBanner;
    const QStringList m_lstShutdownBanner;
};

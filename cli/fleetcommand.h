#pragma once

#include "devicesession.h"
#include "fleetoptions.h"
#include "parametertexts.h"
#include "settingstable.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class ConfigPlan;
class DeviceLink;
class QEventLoop;
class QTextStream;

// One run of lorimet-cli: the search or the devices named, their configurations read, and
// what the command does with them, a bounded number of devices at a time.
class FleetCommand : public QObject
{
    Q_OBJECT

public:
    enum ExitCode
    {
        AllDone = 0,
        SomeFailed = 1,
        BadUsage = 2
    };

    // sFolder holds settings.ini, as the working directory does for the window.
    FleetCommand(const FleetOptions& options, const QString& sFolder, QTextStream& out, QTextStream& err,
                 QObject* pParent = nullptr);
    ~FleetCommand() override;

    int run();

    // A device's timing from the settings; iIdentifyMs is the wait after an identification request.
    static DeviceSession::Timing timing(const SettingsTable::Values& settings, int iIdentifyMs);

    // Answers a yes/no question on the terminal; tests put their own in.
    std::function<bool(const QString&)> m_confirm;

private:
    struct Target
    {
        DeviceSession* pSession = nullptr;
        QString sResult; // empty while the command still works on the device
        QString sDetail;
        bool bWrite = false;
        QByteArray baRestore;
        QMap<QString, QString> mapValues;
    };

    void finishWith(int iCode);
    void startSearch(const std::function<void()>& next);
    // The devices heard so far, of the type of --type when one was given.
    QStringList foundOfType() const;
    void startTargets(const QStringList& lstIps);
    void fetchTargets(const QStringList& lstIps);
    void runBounded(const QList<int>& lstIndexes, const std::function<void(DeviceSession*)>& start,
                    const QString& sWhat, const std::function<void()>& done);
    void afterFetch();
    void doRead();
    void doBackup();
    void planChanges();
    void writeChanges();
    void printSummary(QTextStream& stream);
    bool anyFailed() const;
    QString typeOf(const Target& target) const;

    FleetOptions m_options;
    QString m_sFolder;
    QTextStream& m_out;
    QTextStream& m_err;
    SettingsTable::Values m_settings;
    DeviceLink* m_pLink = nullptr;
    QEventLoop* m_pLoop = nullptr;
    ParameterTexts m_texts;
    DeviceSession::Timing m_timing;
    QList<Target> m_lstTargets;
    int m_iExitCode = AllDone;
};

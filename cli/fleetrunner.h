#pragma once

#include "devicesession.h"
#include "fleetoptions.h"
#include "fleettarget.h"
#include "parametertexts.h"
#include "settingstable.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class DeviceLink;
class FleetCommand;
class QEventLoop;
class QTextStream;

// One run of lorimet-cli: the settings, the link on port 9000, the search or the devices named,
// their configurations read a bounded number at a time, the command of the options on them,
// and the summary.
class FleetRunner : public QObject
{
    Q_OBJECT

public:
    enum class ExitCode
    {
        AllDone = 0,
        SomeFailed = 1,
        BadInput = 2 // bad usage or a value that fails its rule: nothing was sent
    };

    // sFolder holds settings.ini, as the working directory does for the window.
    FleetRunner(const FleetOptions& options, const QString& sFolder, QTextStream& out, QTextStream& err,
                QObject* pParent = nullptr);
    ~FleetRunner() override;

    int run();

    // A device's timing from the settings; iIdentifyMs is the wait after an identification request.
    static DeviceSession::Timing timing(const SettingsTable::Values& settings, int iIdentifyMs);

    // Answers a yes/no question on the terminal; tests put their own in.
    std::function<bool(const QString&)> m_confirm;

    // For the commands.
    FleetOptions& options() { return m_options; }
    const QString& folder() const { return m_sFolder; }
    QTextStream& out() { return m_out; }
    QTextStream& err() { return m_err; }
    const SettingsTable::Values& settings() const { return m_settings; }
    DeviceLink* link() const { return m_pLink; }
    const ParameterTexts& texts() const { return m_texts; }
    QList<FleetTarget>& targets() { return m_lstTargets; }

    // The targets of lstIndexes, a bounded number at a time: start begins each device's step,
    // sWhat names it in the progress lines; done follows the last.
    void runQueued(const QList<int>& lstIndexes, const std::function<void(DeviceSession*)>& start, const QString& sWhat,
                   const std::function<void()>& done);
    void printSummary(QTextStream& stream);
    bool anyFailed() const;
    // The summary on stream, then the end: 0 when every device succeeded, 1 otherwise.
    void finishWithSummary(QTextStream& stream);
    void finishWith(ExitCode code);

private:
    void startSearch(const std::function<void()>& next);
    void listFound();
    // The devices heard so far, of the type of --type when one was given.
    QStringList foundOfType() const;
    void startTargets(const QStringList& lstIps);
    void fetchTargets(const QStringList& lstIps);

    FleetOptions m_options;
    QString m_sFolder;
    QTextStream& m_out;
    QTextStream& m_err;
    std::unique_ptr<FleetCommand> m_pCommand;
    SettingsTable::Values m_settings;
    DeviceLink* m_pLink = nullptr;
    QEventLoop* m_pLoop = nullptr;
    ParameterTexts m_texts;
    DeviceSession::Timing m_timing;
    QList<FleetTarget> m_lstTargets;
    ExitCode m_exitCode = ExitCode::AllDone;
};

// lorimet-cli: finds, reads, changes and backs up devices from a script, on the libraries the
// window uses.
#include "appsettings.h"
#include "exceptionlog.h"
#include "filelogger.h"
#include "fleetoptions.h"
#include "fleetrunner.h"
#include "globaldata.h"
#include "platformservices.h"
#include "processarguments.h"
#include "settingstable.h"
#include "windowcatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    ExceptionLog::installGlobalHandler();
    // The converted arguments must outlive the application object.
    ProcessArguments arguments(argc, argv);
    QCoreApplication app(arguments.argc(), arguments.argv());
    // The debug lines are the window's; on a terminal they would mix with the output.
    QLoggingCategory::setFilterRules(QStringLiteral("lorimet.*.debug=false"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");

    FleetOptions options;
    if (!options.parse(app.arguments().mid(1))) {
        err << "lorimet-cli: " << options.m_sError << "\n\n" << FleetOptions::usage();
        return static_cast<int>(FleetRunner::ExitCode::BadInput);
    }
    if (options.m_bHelp) {
        // The bound is the one of the folder's settings: its CONNECT times decide it.
        const QString sHelpFolder = options.m_sFolder.isEmpty() ? QDir::currentPath() : options.m_sFolder;
        const SettingsTable::Values settings =
            SettingsTable::read(AppSettings(QDir(sHelpFolder).filePath(QStringLiteral("settings.ini"))));
        out << options.usage(FleetRunner::timing(settings, options));
        return static_cast<int>(FleetRunner::ExitCode::AllDone);
    }

    // The log, the error files and the backups belong to the folder, as they belong to the window's.
    const QString sFolder = options.m_sFolder.isEmpty() ? QDir::currentPath() : QDir(options.m_sFolder).absolutePath();
    if (!QDir(sFolder).exists()) {
        err << "lorimet-cli: no folder " << sFolder << "\n";
        return static_cast<int>(FleetRunner::ExitCode::BadInput);
    }
    GlobalData::init(sFolder);
    WindowCatalog catalog;
    if (options.m_sLanguage == QLatin1String("en") && catalog.load(QStringLiteral(":/language/Resources/lan_en.qm")))
        QCoreApplication::installTranslator(&catalog);

    FleetRunner runner(options, sFolder, out, err);
    if (PlatformServices::standardInputIsTerminal()) {
        runner.m_confirm = [&out](const QString& sQuestion) {
            out << sQuestion;
            out.flush();
            QTextStream in(stdin);
            const QString sAnswer = in.readLine().trimmed().toLower();
            return sAnswer == QLatin1String("y") || sAnswer == QLatin1String("yes") || sAnswer == QLatin1String("j") ||
                   sAnswer == QLatin1String("ja");
        };
    }
    const int iCode = runner.run();
    GlobalData::instance()->logger()->closeLog();
    return iCode;
}

#include "exceptionlog.h"
#include "globaldata.h"
#include "languagesetup.h"
#include "lorimet.h"
#include "platformservices.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    ExceptionLog::installGlobalHandler();

    // The converted arguments must outlive the application object.
    std::vector<std::string> lstArgs = PlatformServices::commandLineArguments(argc, argv);
    std::vector<char*> lstArgv;
    for (std::string& sArg : lstArgs)
        lstArgv.push_back(&sArg[0]);
    lstArgv.push_back(nullptr);
    int iArgc = static_cast<int>(lstArgs.size());

    QApplication app(iArgc, lstArgv.data());
    // The log and the error files belong to the working directory.
    GlobalData::init(QDir::currentPath());
    QTranslator appTranslator;
    QTranslator qtTranslator;
    LanguageSetup::install(appTranslator, qtTranslator);

    auto pWindow = std::make_unique<Lorimet>();
    pWindow->show();
    const int iResult = app.exec();
    pWindow.reset();
    return iResult;
}

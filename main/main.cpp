#include "exceptionlog.h"
#include "globaldata.h"
#include "languagesetup.h"
#include "lorimet.h"
#include "processarguments.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>

#include <memory>

int main(int argc, char* argv[])
{
    ExceptionLog::installGlobalHandler();

    // The converted arguments must outlive the application object.
    ProcessArguments arguments(argc, argv);
    QApplication app(arguments.argc(), arguments.argv());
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

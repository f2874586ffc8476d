/*
 * Chooses the interface language and loads its translations. choose() tries the configured
 * language, then the system's, and looks for Qt's own catalog only if the application has one for
 * the result. install() feeds it from settings.ini and the system locale, then loads what was
 * found. The caller owns both translators and must keep them alive while their texts are in use.
 */
#include "languagesetup.h"

#include "appsettings.h"
#include "settingskeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

namespace {
QString appCatalogFor(const QString& sLanguage)
{
    const QString sPath = QStringLiteral(":/language/Resources/lan_") + sLanguage + QStringLiteral(".qm");
    return QFile::exists(sPath) ? sPath : QString();
}
} // namespace

LanguageSetup::Choice LanguageSetup::choose(const QString& sSetting, const QString& sSystemLocale)
{
    Choice choice;
    choice.sLanguage = sSetting.toLower();
    if (!sSetting.isEmpty())
        choice.sAppCatalog = appCatalogFor(sSetting.toLower());

    // Reached with an empty setting as well as with a language that has no catalog.
    if (choice.sAppCatalog.isEmpty()) {
        const QString sLocale = sSystemLocale.toLower();
        // "de_DE" becomes "de_de" and then "de", the part before the underscore. This replaces the
        // configured language even if no catalog is found for it either.
        choice.sLanguage = sLocale.section(QLatin1Char('_'), 0, 0);
        choice.sAppCatalog = appCatalogFor(choice.sLanguage);
    }

    if (!choice.sAppCatalog.isEmpty() && !choice.sLanguage.isEmpty()) {
        // Relative to the working directory, unlike the application's catalog, which is built in
        // as a resource.
        const QString sQt = QStringLiteral("./translations/qt_") + choice.sLanguage + QStringLiteral(".qm");
        if (QFile::exists(sQt))
            choice.sQtCatalog = sQt;
    }
    return choice;
}

LanguageSetup::Choice LanguageSetup::install(QTranslator& appTranslator, QTranslator& qtTranslator)
{
    const AppSettings settings(QDir::currentPath() + QStringLiteral("/settings.ini"));
    const Choice choice = choose(settings.readString(SettingsKeys::Language), QLocale::system().name());
    if (choice.sAppCatalog.isEmpty())
        return choice;

    if (appTranslator.load(choice.sAppCatalog))
        QCoreApplication::installTranslator(&appTranslator);
    // Qt's catalog pulls in its module catalogs (qtbase_xx.qm) from the directory it is loaded from.
    // It loads only when every one of them is there; the widgets' texts are all in qtbase, so that
    // one alone will do.
    const QFileInfo qtCatalog(choice.sQtCatalog);
    // The second load is tried only when the first fails; the translator is installed if either
    // succeeds.
    if (!choice.sQtCatalog.isEmpty() &&
        (qtTranslator.load(qtCatalog.fileName(), qtCatalog.absolutePath()) ||
         qtTranslator.load(QStringLiteral("qtbase_") + choice.sLanguage, qtCatalog.absolutePath())))
        QCoreApplication::installTranslator(&qtTranslator);
    return choice;
}

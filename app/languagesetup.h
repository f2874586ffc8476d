#pragma once

#include <QString>

class QTranslator;

// Picks the user-interface language once at start-up and installs its catalogs.
class LanguageSetup
{
public:
    struct Choice
    {
        QString sLanguage;   // lower case; decides Qt's own catalog
        QString sAppCatalog; // resource path, empty when there is none
        QString sQtCatalog;  // file path, empty when not wanted or missing
    };

    // sSetting is APPLICATION/LANGUAGE, sSystemLocale a locale name such as "de_DE".
    static Choice choose(const QString& sSetting, const QString& sSystemLocale);

    // Reads APPLICATION/LANGUAGE from the working directory's settings.ini, loads
    // and installs what choose() found. Installs nothing without an application catalog.
    static Choice install(QTranslator& appTranslator, QTranslator& qtTranslator);
};

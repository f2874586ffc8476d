/*
 * Checks which language and catalogs LanguageSetup picks from a setting, a locale and the files
 * present, and what its installation then does to translated text. The choice is tested in this
 * process by calling choose() directly. Installation is tested in a child process, this same
 * program started with a switch, which prints one line of fields joined by "|" for the parent to
 * compare. Both work in a temporary folder made for each case, where addQtCatalogs() and the cases
 * lay out translations and settings.ini before the call.
 */
#include "languagesetup.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {
const char kInstallArg[] = "--install-child";
// Resource paths of the application's own catalogs. initTestCase() makes sure both are built into
// the test program, since without them the expectations below couldn't hold.
const QString kDe = QStringLiteral(":/language/Resources/lan_de.qm");
const QString kEn = QStringLiteral(":/language/Resources/lan_en.qm");

// Installs as the application start does and prints what took effect.
int runInstall(int argc, char** argv)
{
    // The application object must exist before translators can be installed. It is declared first,
    // so the translators are destroyed before it.
    QCoreApplication app(argc, argv);
    QTranslator appTranslator;
    QTranslator qtTranslator;
    const LanguageSetup::Choice choice = LanguageSetup::install(appTranslator, qtTranslator);
    // Looked up while the translators are still installed. Without a matching translation
    // translate() returns the source text, so "PasswordDialog" in the output means that nothing
    // translated it.
    const QString sTitle = QCoreApplication::translate("PasswordDialog", "PasswordDialog");
    // removeTranslator tells whether the translator had been installed.
    const bool bApp = QCoreApplication::removeTranslator(&appTranslator);
    const bool bQt = QCoreApplication::removeTranslator(&qtTranslator);
    // Six fields: language, application catalog, Qt catalog, whether each of the two translators
    // was installed, and the title. An empty path leaves an empty field, as in
    // "ja|||0|0|PasswordDialog".
    const QString sLine =
        QStringList{choice.sLanguage, choice.sAppCatalog, choice.sQtCatalog, bApp ? "1" : "0", bQt ? "1" : "0", sTitle}
            .join(QLatin1Char('|'));
    printf("%s\n", sLine.toUtf8().constData());
    return 0;
}
} // namespace

class TstLanguageSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choose_data();
    void choose();
    void install_data();
    void install();
    void qtModuleCatalogWhenTheMetaCatalogLacksOne();

private:
    void addQtCatalogs(const QStringList& lstLanguages);
    // Hands the output back through a pointer because QVERIFY and QCOMPARE leave with a plain
    // return, which needs a void function.
    void runInstallChild(const QString& sLang, QString* pOutput);

    std::unique_ptr<QTemporaryDir> m_pDir;
    QString m_sOldDir;
};

void TstLanguageSetup::initTestCase()
{
    m_sOldDir = QDir::currentPath();
    QVERIFY(QFile::exists(kDe));
    QVERIFY(QFile::exists(kEn));
}

void TstLanguageSetup::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    // choose() runs in this process and looks for Qt catalogs under ./translations, so the current
    // directory itself has to move to the case's folder.
    QVERIFY(QDir::setCurrent(m_pDir->path()));
}

void TstLanguageSetup::cleanup()
{
    // The order matters: leave the folder first, then delete it, since some systems refuse to
    // remove a directory that is in use as the current one.
    QDir::setCurrent(m_sOldDir);
    m_pDir.reset();
}

void TstLanguageSetup::addQtCatalogs(const QStringList& lstLanguages)
{
    // An empty but loadable catalog: it shows that it was installed without
    // hiding what the application catalog translates.
    QVERIFY(QDir().mkpath(m_pDir->filePath(QStringLiteral("translations"))));
    // Each file is a local of the loop body and so is closed before the next one, and before the
    // code under test looks for it.
    for (const QString& sLanguage : lstLanguages) {
        QFile file(m_pDir->filePath(QStringLiteral("translations/qt_%1.qm").arg(sLanguage)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromHex("3CB86418CAEF9C95CD211CBF60A1BDDD"));
    }
}

// The setting wins if a catalog exists for it, whatever its case; otherwise the language part of
// the locale is taken. For example "fr" with "de_DE" gives "de". A Qt catalog is expected only
// beside an application catalog and only if its file exists.
void TstLanguageSetup::choose_data()
{
    QTest::addColumn<QString>("sSetting");
    QTest::addColumn<QString>("sLocale");
    QTest::addColumn<QStringList>("lstQtFiles");
    QTest::addColumn<QString>("sLanguage");
    QTest::addColumn<QString>("sAppCatalog");
    QTest::addColumn<QString>("sQtCatalog");

    const QString sQtEn = QStringLiteral("./translations/qt_en.qm");
    const QString sQtDe = QStringLiteral("./translations/qt_de.qm");
    QTest::newRow("EN is lower-cased, Qt catalog found") << "EN"
                                                         << "de_DE" << QStringList{"en"} << "en" << kEn << sQtEn;
    QTest::newRow("en without Qt catalog file") << "en"
                                                << "de_DE" << QStringList() << "en" << kEn << QString();
    QTest::newRow("de on an English system") << "de"
                                             << "en_US" << QStringList{"de", "en"} << "de" << kDe << sQtDe;
    // A Qt file for French is present, yet it doesn't make French available: the application
    // catalog decides, and the Qt catalog follows the language finally chosen.
    QTest::newRow("fr on a German system") << "fr"
                                           << "de_DE" << QStringList{"fr", "de"} << "de" << kDe << sQtDe;
    QTest::newRow("empty on a German system") << ""
                                              << "de_DE" << QStringList() << "de" << kDe << QString();
    QTest::newRow("empty on a British system") << ""
                                               << "en_GB" << QStringList{"en"} << "en" << kEn << sQtEn;
    QTest::newRow("locale without country") << ""
                                            << "de" << QStringList() << "de" << kDe << QString();
    // The setting isn't cut down to its language part: "en_US" doesn't count as "en", so the
    // locale decides.
    QTest::newRow("full locale as setting falls back") << "en_US"
                                                       << "de_DE" << QStringList() << "de" << kDe << QString();
    // The locale's language is reported even when there is no application catalog for it. The Qt
    // catalog stays empty although qt_ja.qm exists, so that Qt's texts don't appear in a language
    // the program lacks.
    QTest::newRow("empty on a Japanese system") << ""
                                                << "ja_JP" << QStringList{"ja"} << "ja" << QString() << QString();
    QTest::newRow("fr on a Japanese system") << "fr"
                                             << "ja_JP" << QStringList{"fr", "ja"} << "ja" << QString() << QString();
    // "C" has no country part and is lower-cased like any other name.
    QTest::newRow("C locale") << ""
                              << "C" << QStringList() << "c" << QString() << QString();
}

void TstLanguageSetup::choose()
{
    QFETCH(QString, sSetting);
    QFETCH(QString, sLocale);
    QFETCH(QStringList, lstQtFiles);
    QFETCH(QString, sLanguage);
    QFETCH(QString, sAppCatalog);
    QFETCH(QString, sQtCatalog);

    addQtCatalogs(lstQtFiles);
    const LanguageSetup::Choice choice = LanguageSetup::choose(sSetting, sLocale);
    QCOMPARE(choice.sLanguage, sLanguage);
    QCOMPARE(choice.sAppCatalog, sAppCatalog);
    QCOMPARE(choice.sQtCatalog, sQtCatalog);
}

// sExpected is the line that runInstall() prints. The title shows the effect on real text:
// "Password" from the English catalog, "Passwordabfrage" from the German one, and the untranslated
// source text if nothing was installed.
void TstLanguageSetup::install_data()
{
    QTest::addColumn<QByteArray>("baIni");
    QTest::addColumn<QString>("sLang");
    QTest::addColumn<QStringList>("lstQtFiles");
    QTest::addColumn<QString>("sExpected");

    QTest::newRow("EN with Qt catalog") << QByteArray("[APPLICATION]\nLANGUAGE=EN\n") << "de_DE.UTF-8"
                                        << QStringList{"en"} << "en|" + kEn + "|./translations/qt_en.qm|1|1|Password";
    QTest::newRow("en, lower-case key, no Qt catalog") << QByteArray("[application]\nlanguage=en\n") << "de_DE.UTF-8"
                                                       << QStringList() << "en|" + kEn + "||1|0|Password";
    // Only qt_fr.qm exists while the choice falls back to German, so the Qt field is empty and its
    // flag is 0.
    QTest::newRow("fr on a German system") << QByteArray("[APPLICATION]\nLANGUAGE=fr\n") << "de_DE.UTF-8"
                                           << QStringList{"fr"} << "de|" + kDe + "||1|0|Passwordabfrage";
    QTest::newRow("no settings on a German system") << QByteArray() << "de_DE.UTF-8" << QStringList{"de"}
                                                    << "de|" + kDe + "|./translations/qt_de.qm|1|1|Passwordabfrage";
    QTest::newRow("no settings on a Japanese system: nothing installed")
        << QByteArray() << "ja_JP.UTF-8" << QStringList{"ja"} << "ja|||0|0|PasswordDialog";
    QTest::newRow("fr on a Japanese system: nothing installed")
        << QByteArray("[APPLICATION]\nLANGUAGE=fr\n") << "ja_JP.UTF-8" << QStringList{"fr", "ja"}
        << "ja|||0|0|PasswordDialog";
}

// The system locale is fixed per process, hence a child per case: it installs the language
// under LANG=sLang in the test's folder and prints what it found.
void TstLanguageSetup::runInstallChild(const QString& sLang, QString* pOutput)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These can take precedence over LANG, so a value inherited from the developer's shell would
    // override the case's locale.
    for (const char* pVar : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
        env.remove(QString::fromLatin1(pVar));
    env.insert(QStringLiteral("LANG"), sLang);
    QProcess child;
    child.setProcessEnvironment(env);
    // The child reads settings.ini and ./translations relative to this folder.
    child.setWorkingDirectory(m_pDir->path());
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kInstallArg)});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    *pOutput = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

void TstLanguageSetup::install()
{
    QFETCH(QByteArray, baIni);
    QFETCH(QString, sLang);
    QFETCH(QStringList, lstQtFiles);
    QFETCH(QString, sExpected);

    addQtCatalogs(lstQtFiles);
    // A null array stands for a case without settings.ini.
    if (!baIni.isNull()) {
        QFile file(m_pDir->filePath(QStringLiteral("settings.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(baIni);
    }

    QString sOutput;
    runInstallChild(sLang, &sOutput);
    // A failed check in the helper returns only from the helper, so the test has to stop here
    // itself; sOutput would be empty and cause a second, misleading failure.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(sOutput, sExpected);
}

// Debian's qt_xx.qm only names module catalogs (qtbase, qtscript, ...) and loads none when one is
// missing; the program ships qtbase_xx.qm, which holds every text of its widgets.
void TstLanguageSetup::qtModuleCatalogWhenTheMetaCatalogLacksOne()
{
    QVERIFY(QDir().mkpath(m_pDir->filePath(QStringLiteral("translations"))));
    QByteArray baDependencies;
    {
        // QDataStream writes each QString as a 4-byte length followed by UTF-16, two bytes per
        // character here. The names have 9 and 11 characters, which makes 4 + 18 + 4 + 22 = 48
        // bytes.
        QDataStream stream(&baDependencies, QIODevice::WriteOnly);
        stream << QStringLiteral("qtbase_de") << QStringLiteral("qtscript_de");
    }
    QByteArray baMeta = QByteArray::fromHex("3CB86418CAEF9C95CD211CBF60A1BDDD");
    baMeta += char(0x96); // the dependencies block
    const quint32 iLength = quint32(baDependencies.size());
    // Appends the length with its highest byte first, using shifts of 24, 16, 8 and 0: 48 becomes
    // 00 00 00 30 in hex.
    for (int iShift = 24; iShift >= 0; iShift -= 8)
        baMeta += char((iLength >> iShift) & 0xFF);
    baMeta += baDependencies;
    // qt_de.qm names two modules, but only qtbase_de.qm is written beside it. The missing
    // qtscript_de.qm is what keeps the meta catalog from loading.
    TestFiles::writeFile(m_pDir->filePath(QStringLiteral("translations/qt_de.qm")), baMeta);
    TestFiles::writeFile(m_pDir->filePath(QStringLiteral("translations/qtbase_de.qm")),
                         QByteArray::fromHex("3CB86418CAEF9C95CD211CBF60A1BDDD"));

    QString sOutput;
    runInstallChild(QStringLiteral("de_DE.UTF-8"), &sOutput);
    if (QTest::currentTestFailed())
        return;
    // The choice still names qt_de.qm, and the second 1 shows that the Qt translator was installed
    // all the same. There is no settings.ini, so German comes from LANG.
    QCOMPARE(sOutput, "de|" + kDe + "|./translations/qt_de.qm|1|1|Passwordabfrage");
}

int main(int argc, char** argv)
{
    // Checked before the application object is made, because runInstall() creates its own and a
    // process may have only one at a time.
    if (argc == 2 && std::strcmp(argv[1], kInstallArg) == 0)
        return runInstall(argc, argv);
    QCoreApplication app(argc, argv);
    TstLanguageSetup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_languagesetup.moc"

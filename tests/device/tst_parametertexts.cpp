// Names, descriptions, short keys and option texts of the parameter table, and their catalog entries.
#include "parameterrules.h"
#include "parametertexts.h"

#include <QTest>
#include <QTranslator>

namespace {
// Both catalog tests require a null result for "IP-Adresse" in this context, so a catalog entry
// for it here fails them.
const char kWindowContext[] = "Lorimet";
// Where the catalogs keep the English texts of the window: a context the window never looks up,
// so the window stays German in every language.
const char kCatalogContext[] = "LorimetWindow";

// The leading digits are not unique: 04_ opens three keys, and 00_DESCRIPTION and 04_DESCRIPTION
// differ in nothing else, so only the whole string identifies a parameter. A new key must be added
// here before the catalog tests look for its texts.
const QStringList kAllKeys{"00_DEVICE_TYPE",      "01_LOCAL_IP",       "02_HW_VERSION",    "03_SW_VERSION",
                           "04_DESCRIPTION",      "04_HW_ADDRESS",     "00_DESCRIPTION",   "02_LOCAL_PORT",
                           "04_SUBNET_MASK",      "03_GATEWAY",        "05_REMOTE_IP",     "06_REMOTE_PORT",
                           "07_READ_ONLY",        "99_MAC_ADDRESS",    "21_MODULE_1",      "22_MODULE_2",
                           "23_MODULE_3",         "24_MODULE_4",       "20_REDUNDANCY_IP", "21_PROTOCOL",
                           "22_UART_BAUDRATE",    "23_UART_PARAMETER", "24_REDUNDANCY_IP", "25_DEVICE_ADDRESS",
                           "26_ALARM_INDICATION", "27_JOYSTICK_MODE"};
// The spelling must match the table: an unknown value yields an empty text, which catalogSources()
// drops without failing.
const QStringList kAllOptions{"ETHERNET", "SERIAL_SLAVE", "SERIAL_MASTER", "PROPORTIONAL", "DIGITAL",
                              "BEEPER",   "DISABLED",     "GONG",          "ORBEC",        "ASHGROVE",
                              "NONE",     "INPUT_32x",    "OUTPUT_8x"};
// The window's own status and message texts that have catalog entries.
const QStringList kWindowTexts{
    "Frage Konfiguration des Gerätes ab...",
    "Fehler",
    "Konfiguration erfolgreich ausgelesen.",
    "Hinweis",
    "Die Konfiguration ist geräteintern schreibgeschützt.\nÄnderungen sind daher nicht möglich.",
    "Fehler beim Abfragen der Konfiguration:\n\nDas Gerät antwortet nicht in der vorgegebenen Zeit!\n\nBitte prüfen "
    "Sie die Verbindung und den Betriebszustand des Gerätes!",
    "Parametereingabe",
    "Texteingabe",
    "Parameterauswahl",
    " (0.0.0.0 = deaktiviert):",
    " (deaktiviert)"};

// The context keeps only the address of texts, so the table must outlive it. Fields not set here
// keep their defaults.
ParameterRules::Context rowContext(const QString& sKey, int iType, const ParameterTexts& texts)
{
    ParameterRules::Context context;
    context.sKey = sKey;
    context.iType = iType;
    context.bProductionMode = true;
    context.pTexts = &texts;
    return context;
}

// One rejected input per rule that has a message.
QList<const char*> ruleMessages(const ParameterTexts& texts)
{
    const QList<QPair<int, QString>> lstInputs{{1, "1.2.3"}, {1, "192.168.0.199"},  {3, "80"}, {3, "9000"},
                                               {130, "99"},  {5, QString(30, 'x')}, {4, "x"}};
    QList<const char*> lstMessages;
    for (const auto& input : lstInputs) {
        const auto verdict = ParameterRules::check(rowContext("05_REMOTE_IP", input.first, texts), input.second);
        // Only the pointer is kept and the verdict is gone after this pass, so pMessage must refer
        // to text that outlives it, as a string literal does.
        lstMessages.append(verdict.pMessage);
    }
    ParameterRules::Context inUse = rowContext("01_LOCAL_IP", 1, texts);
    inUse.setListedIps = {"10.0.0.2"};
    lstMessages.append(ParameterRules::check(inUse, "10.0.0.2").pMessage);
    return lstMessages;
}
} // namespace

// Checks lookups by key, option texts in both directions, and the merging of repeated additions.
// The two catalog tests then collect the texts that the table and the rules really deliver and
// look them up in the catalogs, so a German text reworded only in the table fails there.
class TstParameterTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parameters_data();
    void parameters();
    void options_data();
    void options();
    void emptyFieldKeepsEarlierValue();
    void englishCatalog();
    void germanCatalog();

private:
    QStringList catalogSources() const;

    // Filled once and only read afterwards. Tests that add texts, or need a table filled under a
    // translator, create their own.
    ParameterTexts m_texts;
};

// QTest calls this before the first test function. No translator is installed yet, so the table
// holds the German texts that later serve as lookup keys.
void TstParameterTexts::initTestCase()
{
    m_texts.fillStandard();
}

void TstParameterTexts::parameters_data()
{
    QTest::addColumn<QString>("sKey");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sDescription");
    QTest::addColumn<QString>("sShortKey");

    QTest::newRow("identification key has no description") << "00_DEVICE_TYPE"
                                                           << "Gerätetyp" << QString() << "DEVICE_TYPE";
    QTest::newRow("local address") << "01_LOCAL_IP"
                                   << "IP-Adresse"
                                   << "IP-Adresse des Gerätes"
                                   << "LOCAL_IP";
    QTest::newRow("shared name, identification") << "04_DESCRIPTION"
                                                 << "Beschreibung" << QString() << "DESCRIPTION";
    QTest::newRow("shared name, parameter") << "00_DESCRIPTION"
                                            << "Beschreibung"
                                            << "Beschreibungstext (max. 23 Zeichen)"
                                            << "DESCRIPTION";
    QTest::newRow("quotes in description") << "21_MODULE_1"
                                           << "Modul 1"
                                           << "Modul am Steckplatz \"IN 1-32 / OUT 1-8\""
                                           << "MODULE_1";
    // The short key drops the digits and the underscore, so 20_ here and 24_ below both end up as
    // REDUNDANCY_IP.
    QTest::newRow("shared short key, I/O box") << "20_REDUNDANCY_IP"
                                               << "Redundanz IP"
                                               << "IP-Adresse des Redundanz-Servers"
                                               << "REDUNDANCY_IP";
    QTest::newRow("shared short key, keyboards") << "24_REDUNDANCY_IP"
                                                 << "Redundanz IP"
                                                 << "IP-Adresse des Redundanz-Servers"
                                                 << "REDUNDANCY_IP";
    // The German text is also the catalogs' lookup key, so changing it in the table alone fails
    // this row and both catalog tests.
    QTest::newRow("name as the devices' tool spells it") << "26_ALARM_INDICATION"
                                                         << "Alam-Signalisierung"
                                                         << "akustisches Signal bei Alarm"
                                                         << "ALARM_INDICATION";
    QTest::newRow("read-only flag") << "07_READ_ONLY"
                                    << "Schreibschutz"
                                    << "Schreibschutz für Konfiguration"
                                    << "READ_ONLY";
    // The short key is empty too, not UNKNOWN: the prefix is not simply cut off whatever key comes
    // in.
    QTest::newRow("unknown key") << "08_UNKNOWN" << QString() << QString() << QString();
    QTest::newRow("keys are case-sensitive") << "01_local_ip" << QString() << QString() << QString();
}

void TstParameterTexts::parameters()
{
    QFETCH(QString, sKey);
    QFETCH(QString, sName);
    QFETCH(QString, sDescription);
    QFETCH(QString, sShortKey);
    QCOMPARE(m_texts.parameterName(sKey), sName);
    QCOMPARE(m_texts.parameterDescription(sKey), sDescription);
    QCOMPARE(m_texts.parameterShortKey(sKey), sShortKey);
}

void TstParameterTexts::options_data()
{
    QTest::addColumn<QString>("sValue");
    QTest::addColumn<QString>("sText");

    QTest::newRow("protocol") << "SERIAL_SLAVE"
                              << "serieller Slave";
    QTest::newRow("alarm off") << "DISABLED"
                               << "deaktiviert";
    QTest::newRow("empty module slot") << "NONE"
                                       << "unbestückt";
    QTest::newRow("case kept") << "INPUT_32x"
                               << "Eingangsmodul";
    QTest::newRow("same text both ways") << "ORBEC"
                                         << "ORBEC";
    QTest::newRow("baud rate has no text") << "19200" << QString();
}

void TstParameterTexts::options()
{
    QFETCH(QString, sValue);
    QFETCH(QString, sText);
    QCOMPARE(m_texts.optionText(sValue), sText);
    // A text must lead back to its value: SERIAL_SLAVE gives "serieller Slave", which gives
    // SERIAL_SLAVE again. For 19200 the text is empty, so the value itself is tried as a text and
    // must find nothing.
    if (!sText.isEmpty())
        QCOMPARE(m_texts.optionValue(sText), sValue);
    else
        QCOMPARE(m_texts.optionValue(sValue), QString());
}

void TstParameterTexts::emptyFieldKeepsEarlierValue()
{
    ParameterTexts texts;
    texts.addParameterText("01_LOCAL_IP", "A", "B");
    // A second call for the same key merges field by field: the empty name leaves A in place while
    // C replaces B. The third call does the reverse, so D replaces A and C stays.
    texts.addParameterText("01_LOCAL_IP", QString(), "C");
    QCOMPARE(texts.parameterName("01_LOCAL_IP"), QStringLiteral("A"));
    QCOMPARE(texts.parameterDescription("01_LOCAL_IP"), QStringLiteral("C"));
    texts.addParameterText("01_LOCAL_IP", "D", QString());
    QCOMPARE(texts.parameterName("01_LOCAL_IP"), QStringLiteral("D"));
    QCOMPARE(texts.parameterDescription("01_LOCAL_IP"), QStringLiteral("C"));
    QCOMPARE(texts.parameterShortKey("01_LOCAL_IP"), QStringLiteral("LOCAL_IP"));

    // Without a name a key gets no short key either.
    texts.addParameterText("05_REMOTE_IP", QString(), "E");
    QCOMPARE(texts.parameterShortKey("05_REMOTE_IP"), QString());
    QCOMPARE(texts.parameterDescription("05_REMOTE_IP"), QStringLiteral("E"));
}

// Names, descriptions, option texts and messages come from the running code; only kWindowTexts has
// to be kept in step with the window by hand.
QStringList TstParameterTexts::catalogSources() const
{
    // The reserved-address message is the one text without an English version.
    QStringList lstSources = kWindowTexts;
    for (const QString& sKey : kAllKeys)
        lstSources << m_texts.parameterName(sKey) << m_texts.parameterDescription(sKey);
    for (const QString& sValue : kAllOptions)
        lstSources << m_texts.optionText(sValue);
    for (const char* pMessage : ruleMessages(m_texts)) {
        // Matched by its opening words, so rewording the start of that message puts it into the
        // list and fails englishCatalog().
        if (!QByteArray(pMessage).startsWith("Die Adresse 192.168.0.199"))
            lstSources << QString::fromUtf8(pMessage);
    }
    // Keys without a description, such as 00_DEVICE_TYPE, have added empty strings, which are no
    // texts to look up.
    lstSources.removeAll(QString());
    lstSources.removeDuplicates();
    return lstSources;
}

void TstParameterTexts::englishCatalog()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/language/Resources/lan_en.qm")));
    // Until the removal below, translation lookups of the application consult the English catalog.
    // The table, the message and the suffix are all produced within this span, so one that did
    // reach the catalog would come out in English.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // m_texts was filled without a translator and could not show this.
    ParameterTexts texts;
    texts.fillStandard();
    const ParameterRules::Verdict invalid =
        ParameterRules::check(rowContext("01_LOCAL_IP", 1, texts), QStringLiteral("1.2.3"));
    const QString sMessage = invalid.message();
    const QString sSuffix = ParameterTexts::disabledSuffix();
    // Removal only stops the application from asking the translator; the loaded catalog still
    // answers the direct queries below. It comes before the comparisons because a failing QCOMPARE
    // leaves the function at once.
    QCoreApplication::removeTranslator(&translator);

    // The window, its table and its messages stay German whatever the language.
    QCOMPARE(texts.parameterName("01_LOCAL_IP"), QStringLiteral("IP-Adresse"));
    QCOMPARE(texts.optionText("NONE"), QStringLiteral("unbestückt"));
    QCOMPARE(sMessage, QString::fromUtf8(invalid.pMessage));
    QCOMPARE(sSuffix, QStringLiteral(" (deaktiviert)"));
    QVERIFY(translator.translate(kWindowContext, "IP-Adresse").isNull());

    // The catalog's English texts, exactly.
    const QList<QPair<const char*, QString>> lstSamples{
        {"IP-Adresse", "IP address"},
        {"IP-Adresse des Gerätes", "Local IP address of device"},
        {"Modul am Steckplatz \"IN 1-32 / OUT 1-8\"", "Module at slot \"IN 1-32 / OUT 1-8\""},
        {"akustisches Signal bei Alarm", "Accoustic alarm  indication"},
        {"unbestückt", "none"},
        {" (deaktiviert)", " (disabled)"},
        {"Konfiguration erfolgreich ausgelesen.", "Configuration successful read."},
        {invalid.pMessage, "Specified IP address is invalid!\nUse following format: f.e. \"192.168.0.1\""},
    };
    for (const auto& sample : lstSamples)
        QCOMPARE(translator.translate(kCatalogContext, sample.first), sample.second);

    // The samples compare eight texts word for word; this loop takes the whole list but only asks
    // for a non-empty entry, and prints the German source that lacks one.
    for (const QString& sSource : catalogSources())
        QVERIFY2(!translator.translate(kCatalogContext, sSource.toUtf8()).isEmpty(), qPrintable(sSource));
}

void TstParameterTexts::germanCatalog()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/language/Resources/lan_de.qm")));
    // Each text must translate to itself. A missing entry gives a null string, which differs from
    // the non-empty source, so this also proves that the entry exists.
    for (const QString& sSource : catalogSources())
        QCOMPARE(translator.translate(kCatalogContext, sSource.toUtf8()), sSource);
    QVERIFY(translator.translate(kWindowContext, "IP-Adresse").isNull());
}

QTEST_GUILESS_MAIN(TstParameterTexts)
#include "tst_parametertexts.moc"

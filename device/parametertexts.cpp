/*
 * Fills the tables that give parameters and option values their names in the user interface.
 * fillStandard passes a fixed set of keys and texts to addParameterText and addOptionText, which
 * store them in maps: names, short keys and descriptions by parameter key, and option texts in
 * both directions. ParameterRules uses the option texts to show a raw value and to find it again
 * from its display text.
 */
#include "parametertexts.h"

#include <QCoreApplication>

// The texts are translated while this runs and stored as finished strings. A translator must be
// installed beforehand to have an effect, and a later change of language does not reach the stored
// texts. Each text is a literal inside its own translate call so that Qt's lupdate can collect it.
void ParameterTexts::fillStandard()
{
    // Identification keys: they label the device details and carry no description.
    addParameterText(QStringLiteral("00_DEVICE_TYPE"), QCoreApplication::translate("Lorimet", "Gerätetyp"), QString());
    // Unlike its neighbours this key has a description too, so it ends up in all three parameter
    // maps.
    addParameterText(QStringLiteral("01_LOCAL_IP"), QCoreApplication::translate("Lorimet", "IP-Adresse"),
                     QCoreApplication::translate("Lorimet", "IP-Adresse des Gerätes"));
    addParameterText(QStringLiteral("02_HW_VERSION"), QCoreApplication::translate("Lorimet", "Hardware"), QString());
    addParameterText(QStringLiteral("03_SW_VERSION"), QCoreApplication::translate("Lorimet", "Software"), QString());
    addParameterText(QStringLiteral("04_DESCRIPTION"), QCoreApplication::translate("Lorimet", "Beschreibung"),
                     QString());
    addParameterText(QStringLiteral("04_HW_ADDRESS"), QCoreApplication::translate("Lorimet", "MAC-Adresse"), QString());

    // The number in front is part of the key. "00_DESCRIPTION" and "04_DESCRIPTION" are separate
    // entries with the same name and the same short key, "DESCRIPTION", so a short key does not
    // identify a parameter.
    addParameterText(QStringLiteral("00_DESCRIPTION"), QCoreApplication::translate("Lorimet", "Beschreibung"),
                     QCoreApplication::translate("Lorimet", "Beschreibungstext (max. 23 Zeichen)"));
    addParameterText(QStringLiteral("02_LOCAL_PORT"), QCoreApplication::translate("Lorimet", "Port"),
                     QCoreApplication::translate("Lorimet", "Port des Gerätes"));
    addParameterText(QStringLiteral("04_SUBNET_MASK"), QCoreApplication::translate("Lorimet", "Subnetz-Maske"),
                     QCoreApplication::translate("Lorimet", "Subnetz-Maske des Gerätes"));
    addParameterText(QStringLiteral("03_GATEWAY"), QCoreApplication::translate("Lorimet", "Gateway"),
                     QCoreApplication::translate("Lorimet", "vom Gerät verwendeter Gateway"));
    addParameterText(QStringLiteral("05_REMOTE_IP"), QCoreApplication::translate("Lorimet", "Server IP"),
                     QCoreApplication::translate("Lorimet", "IP-Adresse des Servers"));
    addParameterText(QStringLiteral("06_REMOTE_PORT"), QCoreApplication::translate("Lorimet", "Server Port"),
                     QCoreApplication::translate("Lorimet", "Port des Servers"));
    addParameterText(QStringLiteral("07_READ_ONLY"), QCoreApplication::translate("Lorimet", "Schreibschutz"),
                     QCoreApplication::translate("Lorimet", "Schreibschutz für Konfiguration"));
    addParameterText(QStringLiteral("99_MAC_ADDRESS"), QCoreApplication::translate("Lorimet", "MAC-Adresse"),
                     QCoreApplication::translate("Lorimet", "MAC-Adresse des Gerätes"));
    // Each slot covers 32 inputs and 8 outputs. For slot 3 this gives inputs 2 * 32 + 1 = 65 to 96
    // and outputs 2 * 8 + 1 = 17 to 24.
    addParameterText(QStringLiteral("21_MODULE_1"), QCoreApplication::translate("Lorimet", "Modul 1"),
                     QCoreApplication::translate("Lorimet", "Modul am Steckplatz \"IN 1-32 / OUT 1-8\""));
    addParameterText(QStringLiteral("22_MODULE_2"), QCoreApplication::translate("Lorimet", "Modul 2"),
                     QCoreApplication::translate("Lorimet", "Modul am Steckplatz \"IN 33-64 / OUT 9-16\""));
    addParameterText(QStringLiteral("23_MODULE_3"), QCoreApplication::translate("Lorimet", "Modul 3"),
                     QCoreApplication::translate("Lorimet", "Modul am Steckplatz \"IN 65-96 / OUT 17-24\""));
    addParameterText(QStringLiteral("24_MODULE_4"), QCoreApplication::translate("Lorimet", "Modul 4"),
                     QCoreApplication::translate("Lorimet", "Modul am Steckplatz \"IN 97-128 / OUT 25-32\""));
    // The same texts are entered again under "24_REDUNDANCY_IP" below. Lookups go by the full key,
    // so both entries are needed.
    addParameterText(QStringLiteral("20_REDUNDANCY_IP"), QCoreApplication::translate("Lorimet", "Redundanz IP"),
                     QCoreApplication::translate("Lorimet", "IP-Adresse des Redundanz-Servers"));
    addParameterText(QStringLiteral("21_PROTOCOL"), QCoreApplication::translate("Lorimet", "Protokoll"),
                     QCoreApplication::translate("Lorimet", "Kommunikationsprotokoll"));
    addParameterText(QStringLiteral("22_UART_BAUDRATE"), QCoreApplication::translate("Lorimet", "Serielle Baudrate"),
                     QCoreApplication::translate("Lorimet", "Baudrate für serielle Datenübertragung"));
    addParameterText(QStringLiteral("23_UART_PARAMETER"),
                     QCoreApplication::translate("Lorimet", "Serielles Datenformat"),
                     QCoreApplication::translate("Lorimet", "Verbindungseinstellung für serielle Datenübertragung"));
    addParameterText(QStringLiteral("24_REDUNDANCY_IP"), QCoreApplication::translate("Lorimet", "Redundanz IP"),
                     QCoreApplication::translate("Lorimet", "IP-Adresse des Redundanz-Servers"));
    // The range in the description is plain text. The limits that count are the device address
    // constants in ParameterRules, and both have to change together.
    addParameterText(QStringLiteral("25_DEVICE_ADDRESS"), QCoreApplication::translate("Lorimet", "Geräteadresse"),
                     QCoreApplication::translate("Lorimet", "Adresse des Gerätes (0..31)"));
    addParameterText(QStringLiteral("26_ALARM_INDICATION"),
                     QCoreApplication::translate("Lorimet", "Alam-Signalisierung"),
                     QCoreApplication::translate("Lorimet", "akustisches Signal bei Alarm"));
    addParameterText(QStringLiteral("27_JOYSTICK_MODE"), QCoreApplication::translate("Lorimet", "Joystick"),
                     QCoreApplication::translate("Lorimet", "Betriebsart der Joysticks"));

    // Option values without an entry here (baud rates, data formats) are shown as they are.
    addOptionText(QStringLiteral("ETHERNET"), QCoreApplication::translate("Lorimet", "Ethernet"));
    // The first argument is the raw value, which must stay the same in every language; only the
    // second is for display.
    addOptionText(QStringLiteral("SERIAL_SLAVE"), QCoreApplication::translate("Lorimet", "serieller Slave"));
    addOptionText(QStringLiteral("SERIAL_MASTER"), QCoreApplication::translate("Lorimet", "serieller Master"));
    addOptionText(QStringLiteral("PROPORTIONAL"), QCoreApplication::translate("Lorimet", "proportional"));
    addOptionText(QStringLiteral("DIGITAL"), QCoreApplication::translate("Lorimet", "digital"));
    addOptionText(QStringLiteral("BEEPER"), QCoreApplication::translate("Lorimet", "Piepser"));
    // A separate text from the mark in disabledSuffix(), which has its own brackets and leading
    // space and is translated on its own.
    addOptionText(QStringLiteral("DISABLED"), QCoreApplication::translate("Lorimet", "deaktiviert"));
    addOptionText(QStringLiteral("GONG"), QCoreApplication::translate("Lorimet", "Gong"));
    addOptionText(QStringLiteral("ORBEC"), QCoreApplication::translate("Lorimet", "ORBEC"));
    addOptionText(QStringLiteral("ASHGROVE"), QCoreApplication::translate("Lorimet", "Ashgrove"));
    // Option texts are stored by value alone, without the parameter they belong to, so a value
    // such as "NONE" reads the same wherever it occurs.
    addOptionText(QStringLiteral("NONE"), QCoreApplication::translate("Lorimet", "unbestückt"));
    addOptionText(QStringLiteral("INPUT_32x"), QCoreApplication::translate("Lorimet", "Eingangsmodul"));
    addOptionText(QStringLiteral("OUTPUT_8x"), QCoreApplication::translate("Lorimet", "Ausgangsmodul"));
}

// An empty name or description leaves its map untouched, so a later lookup can tell that there is
// none.
void ParameterTexts::addParameterText(const QString& sKey, const QString& sName, const QString& sDescription)
{
    if (!sName.isEmpty()) {
        m_mapNames.insert(sKey, sName);
        // Drops two digits and the underscore: "25_DEVICE_ADDRESS" becomes "DEVICE_ADDRESS". Keys
        // must have this three-character prefix, otherwise part of the name itself is lost.
        m_mapShortKeys.insert(sKey, sKey.mid(3));
    }
    if (!sDescription.isEmpty())
        m_mapDescriptions.insert(sKey, sDescription);
}

// Display texts have to be unique as well as values. If two values shared a text, the way back
// from the table could not tell which one was meant. This also applies to translations.
void ParameterTexts::addOptionText(const QString& sValue, const QString& sText)
{
    m_mapOptionTexts.insert(sValue, sText);
    m_mapOptionValues.insert(sText, sValue);
}

// The leading space belongs to the mark, because callers append it straight to the address and
// later cut off exactly this string. It is translated on each call, so a text shown in one
// language no longer matches after a switch to another and has to be shown anew.
QString ParameterTexts::disabledSuffix()
{
    return QCoreApplication::translate("Lorimet", " (deaktiviert)");
}

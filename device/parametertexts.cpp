#include "parametertexts.h"

#include "protocolconstants.h"

#include <QCoreApplication>

void ParameterTexts::fillStandard()
{
    // Identification keys: they label the device details and carry no description.
    addParameterText(QLatin1String(Protocol::InfoKey::DeviceType), QCoreApplication::translate("Lorimet", "Gerätetyp"),
                     QString());
    addParameterText(QLatin1String(Protocol::InfoKey::LocalIp), QCoreApplication::translate("Lorimet", "IP-Adresse"),
                     QCoreApplication::translate("Lorimet", "IP-Adresse des Gerätes"));
    addParameterText(QLatin1String(Protocol::InfoKey::HwVersion), QCoreApplication::translate("Lorimet", "Hardware"),
                     QString());
    addParameterText(QLatin1String(Protocol::InfoKey::SwVersion), QCoreApplication::translate("Lorimet", "Software"),
                     QString());
    addParameterText(QLatin1String(Protocol::InfoKey::Description),
                     QCoreApplication::translate("Lorimet", "Beschreibung"), QString());
    addParameterText(QLatin1String(Protocol::InfoKey::HwAddress), QCoreApplication::translate("Lorimet", "MAC-Adresse"),
                     QString());

    addParameterText(QLatin1String(Protocol::Key::Description), QCoreApplication::translate("Lorimet", "Beschreibung"),
                     QCoreApplication::translate("Lorimet", "Beschreibungstext (max. 23 Zeichen)"));
    addParameterText(QLatin1String(Protocol::Key::LocalPort), QCoreApplication::translate("Lorimet", "Port"),
                     QCoreApplication::translate("Lorimet", "Port des Gerätes"));
    addParameterText(QLatin1String(Protocol::Key::SubnetMask), QCoreApplication::translate("Lorimet", "Subnetz-Maske"),
                     QCoreApplication::translate("Lorimet", "Subnetz-Maske des Gerätes"));
    addParameterText(QLatin1String(Protocol::Key::Gateway), QCoreApplication::translate("Lorimet", "Gateway"),
                     QCoreApplication::translate("Lorimet", "vom Gerät verwendeter Gateway"));
    addParameterText(QLatin1String(Protocol::Key::RemoteIp), QCoreApplication::translate("Lorimet", "Server IP"),
                     QCoreApplication::translate("Lorimet", "IP-Adresse des Servers"));
    addParameterText(QLatin1String(Protocol::Key::RemotePort), QCoreApplication::translate("Lorimet", "Server Port"),
                     QCoreApplication::translate("Lorimet", "Port des Servers"));
    addParameterText(QLatin1String(Protocol::Key::ReadOnly), QCoreApplication::translate("Lorimet", "Schreibschutz"),
                     QCoreApplication::translate("Lorimet", "Schreibschutz für Konfiguration"));
    addParameterText(QLatin1String(Protocol::Key::MacAddress), QCoreApplication::translate("Lorimet", "MAC-Adresse"),
                     QCoreApplication::translate("Lorimet", "MAC-Adresse des Gerätes"));
    addParameterText(QLatin1String(Protocol::Key::Module1), QCoreApplication::translate("Lorimet", "Modul 1"),
                     QCoreApplication::translate("Lorimet", "Modul am Steckplatz \"IN 1-32 / OUT 1-8\""));
    addParameterText(QLatin1String(Protocol::Key::Module2), QCoreApplication::translate("Lorimet", "Modul 2"),
                     QCoreApplication::translate("Lorimet", "Modul am Steckplatz \"IN 33-64 / OUT 9-16\""));
    addParameterText(QLatin1String(Protocol::Key::Module3), QCoreApplication::translate("Lorimet", "Modul 3"),
                     QCoreApplication::translate("Lorimet", "Modul am Steckplatz \"IN 65-96 / OUT 17-24\""));
    addParameterText(QLatin1String(Protocol::Key::Module4), QCoreApplication::translate("Lorimet", "Modul 4"),
                     QCoreApplication::translate("Lorimet", "Modul am Steckplatz \"IN 97-128 / OUT 25-32\""));
    addParameterText(QLatin1String(Protocol::Key::RedundancyIpIo),
                     QCoreApplication::translate("Lorimet", "Redundanz IP"),
                     QCoreApplication::translate("Lorimet", "IP-Adresse des Redundanz-Servers"));
    addParameterText(QLatin1String(Protocol::Key::SerialProtocol), QCoreApplication::translate("Lorimet", "Protokoll"),
                     QCoreApplication::translate("Lorimet", "Kommunikationsprotokoll"));
    addParameterText(QLatin1String(Protocol::Key::UartBaudrate),
                     QCoreApplication::translate("Lorimet", "Serielle Baudrate"),
                     QCoreApplication::translate("Lorimet", "Baudrate für serielle Datenübertragung"));
    addParameterText(QLatin1String(Protocol::Key::UartParameter),
                     QCoreApplication::translate("Lorimet", "Serielles Datenformat"),
                     QCoreApplication::translate("Lorimet", "Verbindungseinstellung für serielle Datenübertragung"));
    addParameterText(QLatin1String(Protocol::Key::RedundancyIp), QCoreApplication::translate("Lorimet", "Redundanz IP"),
                     QCoreApplication::translate("Lorimet", "IP-Adresse des Redundanz-Servers"));
    addParameterText(QLatin1String(Protocol::Key::DeviceAddress),
                     QCoreApplication::translate("Lorimet", "Geräteadresse"),
                     QCoreApplication::translate("Lorimet", "Adresse des Gerätes (0..31)"));
    addParameterText(QLatin1String(Protocol::Key::AlarmIndication),
                     QCoreApplication::translate("Lorimet", "Alam-Signalisierung"),
                     QCoreApplication::translate("Lorimet", "akustisches Signal bei Alarm"));
    addParameterText(QLatin1String(Protocol::Key::JoystickMode), QCoreApplication::translate("Lorimet", "Joystick"),
                     QCoreApplication::translate("Lorimet", "Betriebsart der Joysticks"));

    // Option values without an entry here (baud rates, data formats) are shown as they are.
    addOptionText(QStringLiteral("ETHERNET"), QCoreApplication::translate("Lorimet", "Ethernet"));
    addOptionText(QStringLiteral("SERIAL_SLAVE"), QCoreApplication::translate("Lorimet", "serieller Slave"));
    addOptionText(QStringLiteral("SERIAL_MASTER"), QCoreApplication::translate("Lorimet", "serieller Master"));
    addOptionText(QStringLiteral("PROPORTIONAL"), QCoreApplication::translate("Lorimet", "proportional"));
    addOptionText(QStringLiteral("DIGITAL"), QCoreApplication::translate("Lorimet", "digital"));
    addOptionText(QStringLiteral("BEEPER"), QCoreApplication::translate("Lorimet", "Piepser"));
    addOptionText(QStringLiteral("DISABLED"), QCoreApplication::translate("Lorimet", "deaktiviert"));
    addOptionText(QStringLiteral("GONG"), QCoreApplication::translate("Lorimet", "Gong"));
    addOptionText(QStringLiteral("ORBEC"), QCoreApplication::translate("Lorimet", "ORBEC"));
    addOptionText(QStringLiteral("ASHGROVE"), QCoreApplication::translate("Lorimet", "Ashgrove"));
    addOptionText(QStringLiteral("NONE"), QCoreApplication::translate("Lorimet", "unbestückt"));
    addOptionText(QStringLiteral("INPUT_32x"), QCoreApplication::translate("Lorimet", "Eingangsmodul"));
    addOptionText(QStringLiteral("OUTPUT_8x"), QCoreApplication::translate("Lorimet", "Ausgangsmodul"));
}

void ParameterTexts::addParameterText(const QString& sKey, const QString& sName, const QString& sDescription)
{
    if (!sName.isEmpty()) {
        m_mapNames.insert(sKey, sName);
        m_mapShortKeys.insert(sKey, sKey.mid(3));
    }
    if (!sDescription.isEmpty())
        m_mapDescriptions.insert(sKey, sDescription);
}

void ParameterTexts::addOptionText(const QString& sValue, const QString& sText)
{
    m_mapOptionTexts.insert(sValue, sText);
    m_mapOptionValues.insert(sText, sValue);
}

QString ParameterTexts::disabledSuffix()
{
    return QCoreApplication::translate("Lorimet", " (deaktiviert)");
}

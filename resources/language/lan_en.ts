<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>PasswordDialog</name>
    <message>
        <source>PasswordDialog</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Passwort:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>abort</translation>
    </message>
</context>
<context>
    <name>BackupLoader</name>
    <message>
        <source>unbekannt</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source> (deaktiviert)</source>
        <translation> (disabled)</translation>
    </message>
    <message>
        <source>Aktueller Wert im Gerät: %1</source>
        <translation>Current value of device: %1</translation>
    </message>
    <message>
        <source>Kommentar:</source>
        <translation>Comment:</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Es werden keine Daten übertragen.</source>
        <translation>No data will be transferred.</translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Remark</translation>
    </message>
    <message>
        <source>Backup und aktuelle Gerätekonfiguration sind identisch
Eine erneute Übertragung ist nicht erforderlich.</source>
        <translation>Backup file and device configuration are identical!
A transfer is not required.
</translation>
    </message>
    <message>
        <source>Die Sicherungsdatei gehört zu einem anderen Gerät.

</source>
        <translation>Backup file belongs to another device.

</translation>
    </message>
    <message>
        <source>Die Sicherungsdatei enthält keine gültige Gerätekonfiguration.
</source>
        <translation>Backup file does not hold a valid device configuration.
</translation>
    </message>
    <message>
        <source>Die Sicherungsdatei enthält die Konfiguration eines anderen Gerätetyps:

Sicherung:	&quot;%1&quot;
Gerät:	&quot;%2&quot;

</source>
        <translation>Backup file holds the configuration of another device type:

Backup:	&quot;%1&quot;
Device:	&quot;%2&quot;

</translation>
    </message>
    <message>
        <source>Die Konfiguration der Sicherungsdatei passt nicht zum Gerät:

Sicherung:	%1 Bytes
Gerät:	%2 Bytes

</source>
        <translation>Configuration of backup file does not match the device:

Backup:	%1 bytes
Device:	%2 bytes

</translation>
    </message>
    <message>
        <source>Die Konfiguration der Sicherungsdatei ist beschädigt:

Die Prüfsumme ist fehlerhaft!

</source>
        <translation>Configuration of backup file is damaged:

Checksum error!

</translation>
    </message>
    <message>
        <source>Frage</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Soll die ausgewählte Konfiguration
wirklich in das Gerät übertragen werden ?</source>
        <translation>Are you really sure to overwrite device
with selected backup file ?</translation>
    </message>
    <message>
        <source>Soll die Datei wirklich gelöscht werden ?</source>
        <translation>Are you sure to delete selected backup file ?</translation>
    </message>
    <message>
        <source>Sollen alle angezeigten Backupdateien wirklich gelöscht werden ?</source>
        <translation>Are you sure to delete all listed backup files ?</translation>
    </message>
    <message>
        <source>Ganz sicher ?</source>
        <translation>Really sure ?</translation>
    </message>
</context>
<context>
    <name>backuploader</name>
    <message>
        <source>Backupdatei auswählen</source>
        <translation>Select backup file</translation>
    </message>
    <message>
        <source>Erstellungsdatum</source>
        <translation>Creation date</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>HW</source>
        <translation>HW</translation>
    </message>
    <message>
        <source>SW</source>
        <translation>SW</translation>
    </message>
    <message>
        <source>Dateiname</source>
        <translation>Filename</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Konfiguration wiederherstellen</source>
        <translation>Restore configuration</translation>
    </message>
    <message>
        <source>Backup löschen</source>
        <translation>Delete backup file</translation>
    </message>
    <message>
        <source>Alle Backups löschen</source>
        <translation>Delete all backup files</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>LorimetWindow</name>
    <message>
        <source>Stelle Backup wieder her...</source>
        <translation>Restoring configuration backup....</translation>
    </message>
    <message>
        <source>Gerätetyp</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>IP-Adresse</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>IP-Adresse des Gerätes</source>
        <translation>Local IP address of device</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>MAC-Adresse</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>Beschreibungstext (max. 23 Zeichen)</source>
        <translation>description text (23 characters maximum)</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>UDP port</translation>
    </message>
    <message>
        <source>Port des Gerätes</source>
        <translation>UDP port of device</translation>
    </message>
    <message>
        <source>Subnetz-Maske</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>Subnetz-Maske des Gerätes</source>
        <translation>Subnet mask of device</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>vom Gerät verwendeter Gateway</source>
        <translation>Gateway used by device</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>Server IP</translation>
    </message>
    <message>
        <source>IP-Adresse des Servers</source>
        <translation>IP address of server</translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation>Server port</translation>
    </message>
    <message>
        <source>Port des Servers</source>
        <translation>UDP port of server</translation>
    </message>
    <message>
        <source>Schreibschutz</source>
        <translation>Read-only</translation>
    </message>
    <message>
        <source>Schreibschutz für Konfiguration</source>
        <translation>Write protection for configuration</translation>
    </message>
    <message>
        <source>MAC-Adresse des Gerätes</source>
        <translation>MAC address of device</translation>
    </message>
    <message>
        <source>Modul 1</source>
        <translation>Module 1</translation>
    </message>
    <message>
        <source>Modul am Steckplatz &quot;IN 1-32 / OUT 1-8&quot;</source>
        <translation>Module at slot &quot;IN 1-32 / OUT 1-8&quot;</translation>
    </message>
    <message>
        <source>Modul 2</source>
        <translation>Module 2</translation>
    </message>
    <message>
        <source>Modul am Steckplatz &quot;IN 33-64 / OUT 9-16&quot;</source>
        <translation>Module at slot &quot;IN 33-64 / OUT 9-16&quot;</translation>
    </message>
    <message>
        <source>Modul 3</source>
        <translation>Module 3</translation>
    </message>
    <message>
        <source>Modul am Steckplatz &quot;IN 65-96 / OUT 17-24&quot;</source>
        <translation>Module at slot &quot;IN 65-96 / OUT 17-24&quot;</translation>
    </message>
    <message>
        <source>Modul 4</source>
        <translation>Module 4</translation>
    </message>
    <message>
        <source>Modul am Steckplatz &quot;IN 97-128 / OUT 25-32&quot;</source>
        <translation>Module at slot &quot;IN 97-128 / OUT 25-32&quot;</translation>
    </message>
    <message>
        <source>Redundanz IP</source>
        <translation>Redundancy IP</translation>
    </message>
    <message>
        <source>IP-Adresse des Redundanz-Servers</source>
        <translation>IP address of redundancy server</translation>
    </message>
    <message>
        <source>Protokoll</source>
        <translation>protocol</translation>
    </message>
    <message>
        <source>Kommunikationsprotokoll</source>
        <translation>Communication protocol</translation>
    </message>
    <message>
        <source>Serielle Baudrate</source>
        <translation>Serial baudrate</translation>
    </message>
    <message>
        <source>Baudrate für serielle Datenübertragung</source>
        <translation>Baudrate of serial interface</translation>
    </message>
    <message>
        <source>Serielles Datenformat</source>
        <translation>Serial data format</translation>
    </message>
    <message>
        <source>Verbindungseinstellung für serielle Datenübertragung</source>
        <translation>Connection parameters for serial interface</translation>
    </message>
    <message>
        <source>Geräteadresse</source>
        <translation>Device address</translation>
    </message>
    <message>
        <source>Adresse des Gerätes (0..31)</source>
        <translation>Device address (0..31)</translation>
    </message>
    <message>
        <source>Alam-Signalisierung</source>
        <translation>Alarm indication</translation>
    </message>
    <message>
        <source>akustisches Signal bei Alarm</source>
        <translation>Accoustic alarm  indication</translation>
    </message>
    <message>
        <source>Joystick</source>
        <translation>Joystick</translation>
    </message>
    <message>
        <source>Betriebsart der Joysticks</source>
        <translation>Operation mode of joystick</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>serieller Slave</source>
        <translation>Serial slave</translation>
    </message>
    <message>
        <source>serieller Master</source>
        <translation>Serial master</translation>
    </message>
    <message>
        <source>proportional</source>
        <translation>Proportional</translation>
    </message>
    <message>
        <source>digital</source>
        <translation>Digital</translation>
    </message>
    <message>
        <source>Piepser</source>
        <translation>Beeper</translation>
    </message>
    <message>
        <source>deaktiviert</source>
        <translation>disabled</translation>
    </message>
    <message>
        <source>Gong</source>
        <translation>Gong</translation>
    </message>
    <message>
        <source>ORBEC</source>
        <translation>ORBEC</translation>
    </message>
    <message>
        <source>Ashgrove</source>
        <translation>Ashgrove</translation>
    </message>
    <message>
        <source>unbestückt</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Eingangsmodul</source>
        <translation>Input module (32x)</translation>
    </message>
    <message>
        <source>Ausgangsmodul</source>
        <translation>Output module (8x relay)</translation>
    </message>
    <message>
        <source> (deaktiviert)</source>
        <translation> (disabled)</translation>
    </message>
    <message>
        <source>Die eingegebene IP-Adresse ist ungültig!
Verwenden Sie folgendes Format: z.B. &quot;192.168.0.1&quot;</source>
        <translation>Specified IP address is invalid!
Use following format: f.e. &quot;192.168.0.1&quot;</translation>
    </message>
    <message>
        <source>Die eingebene IP-Adresse ist bereits durch ein anderes Gerät belegt!
Verwenden Sie eine andere Adresse!</source>
        <translation>Specified IP addess is already used by other device!
Please specify another address!</translation>
    </message>
    <message>
        <source>Der eingebene Port ist ungültig!
Zulässig sind nur Ports von 1024 bis 65535!
Die Ports 9000 und 9004 sind für interne Zwecke reserviert.</source>
        <translation>Specified port is invalid!
Valid ports are between 1024 and 65535!
Ports 9000 and 9004 are reserved for internal purposes.</translation>
    </message>
    <message>
        <source>Der eingebene Port ist für interne Zwecke reserviert!
Bitte verwenden Sie einen anderen Port!</source>
        <translation>Specified port is reserved for internal purposes!
Please specify another port!</translation>
    </message>
    <message>
        <source>Die eingegebene Device-Adresse liegt außerhalb
des zulässigen Wertebereichs!</source>
        <translation>Specified device address is not within vaild range!</translation>
    </message>
    <message>
        <source>Die eingegebene Zeichenkette ist zu lang!
Zulässig sind maximal 23 Zeichen!</source>
        <translation>Specified string is too long!
maximum length is 23 characters!</translation>
    </message>
    <message>
        <source>Die eingegebene MAC-Adresse ist ungültig!
Verwenden Sie folgendes Format: z.B. &quot;01:02:03:04:05:06&quot;</source>
        <translation>Specified MAC address is invalid
Use following format: f.e. &quot;01:02:03:04:05:06&quot;</translation>
    </message>
    <message>
        <source>Parametereingabe</source>
        <translation>Parameter input</translation>
    </message>
    <message>
        <source> (0.0.0.0 = deaktiviert):</source>
        <translation> (0.0.0.0 = disabled):</translation>
    </message>
    <message>
        <source>Texteingabe</source>
        <translation>Text input</translation>
    </message>
    <message>
        <source>Parameterauswahl</source>
        <translation>Select parameter</translation>
    </message>
    <message>
        <source>Frage Konfiguration des Gerätes ab...</source>
        <translation>Requesting configuration...</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Konfiguration erfolgreich ausgelesen.</source>
        <translation>Configuration successful read.</translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Remark</translation>
    </message>
    <message>
        <source>Die Konfiguration ist geräteintern schreibgeschützt.
Änderungen sind daher nicht möglich.</source>
        <translation>Configuration is write protected by device.
Editing configuration is not possible.</translation>
    </message>
    <message>
        <source>Fehler beim Abfragen der Konfiguration:

Das Gerät antwortet nicht in der vorgegebenen Zeit!

Bitte prüfen Sie die Verbindung und den Betriebszustand des Gerätes!</source>
        <translation>Error while requesting configiration!

Device does not reply within specified time!

Please check connection and operation state of device!</translation>
    </message>
</context>
<context>
    <name>FirmwareLoader</name>
    <message>
        <source>FirmwareLoader</source>
        <translation>FirmwareLoader</translation>
    </message>
    <message>
        <source>Datei auswählen</source>
        <translation>Select file</translation>
    </message>
    <message>
        <source>Starte Firmware-Update</source>
        <translation>Starting Firmware-Update</translation>
    </message>
    <message>
        <source>Firmwaredatei öffnen</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TarnCheckClass</name>
    <message>
        <source>Verbindung</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Verbinden</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Trennen</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <!-- The print and help menus and the printed date line; the window never looks this context up. -->
    <name>LorimetWindow</name>
    <message>
        <source>Drucken</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Fenster drucken</source>
        <translation>Print window</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Druckdatum: </source>
        <translation>Print date:</translation>
    </message>
</context>
<context>
    <name>LorimetWindow</name>
    <message>
        <source>Das Gerät antwortet nicht in der vorgegebenen Zeit!
Die Übertragung wird abgebrochen!</source>
        <translation>Device does not reply within specified time!
Transfer is canceled!</translation>
    </message>
    <message>
        <source>Das Gerät hat die Konfiguration abgelehnt!
Die Übertragung wird abgebrochen!</source>
        <translation>Device refused the configuration!
Transfer is canceled!</translation>
    </message>
    <message>
        <source>Fehler beim Wiederherstellen der Verbindung zum Gerät!
Bitte überprüfen Sie ob das Gerät betriebsbereit ist.</source>
        <translation>Error while reconnecting to device!
Please check whether the device is ready for operation.</translation>
    </message>
    <message>
        <source>Die Verbindung zum Gerät konnte nicht wiederhergestellt werden:

Die IP-Adresse wurde geändert.

Bitte führen Sie eine neue Gerätesuche aus.</source>
        <translation>Connection to device could not be restored:

IP address was changed.

Please start a new device search.</translation>
    </message>
    <message>
        <source>Falls die LED am Gerät rot blinkt, drücken Sie bitte beide Joystick-Tasten
innerhalb von 30 Sekunden gleichzeitig, um die Konfiguration zu übernehmen!</source>
        <translation>If red LED of unit is flashing, press both buttons together within 30 secs to
accept new configuration!</translation>
    </message>
    <message>
        <source>

Bitte vergessen Sie nicht den DIP-Schalter
für die Default-IP wieder zu deaktivieren</source>
        <translation>

Rememeber to disable dip-switch
of default IP address</translation>
    </message>
    <message>
        <source>Die Firmwareversion wurde geändert:

Vorher:  </source>
        <translation>Firmware version changed:

Previous: </translation>
    </message>
    <message>
        <source>
Jetzt: </source>
        <translation>
Now     : </translation>
    </message>
    <message>
        <source>Fehler beim Auslesen der Konfiguration:

Die Prüfsumme ist fehlerhaft!</source>
        <translation>Error while reading configuration:

Checksum is wrong!</translation>
    </message>
    <message>
        <source>Fehler beim übertragen der Konfiguration:

Die Prüfsumme ist fehlerhaft!</source>
        <translation>Error while transferring configuration:

Checksum is wrong!</translation>
    </message>
    <message>
        <source>Die Konfigurationsdatei konnte nicht geladen werden:

Der Gerätetyp stimmt nicht überein!

Gerät:	</source>
        <translation>Configuration file could not be loaded!

Device type is different!

Device:	</translation>
    </message>
    <message>
        <source>Die Konfigurationsdatei konnte nicht geladen werden:

Die Hardwareversion stimmt nicht überein!

Gerät:	</source>
        <translation>Configuration file could not be loaded!

Hardware version is different!

Device:	</translation>
    </message>
    <message>
        <source>Die Konfigurationsdatei konnte nicht geladen werden:

Die Softwareversion stimmt nicht überein!

Gerät:	</source>
        <translation>Configuration file could not be loaded!

Software version is different!

Device:	</translation>
    </message>
    <message>
        <source>
Datei:	</source>
        <translation>
File:	</translation>
    </message>
    <message>
        <source>Die Konfigurationsdatei ist unvollständig:

Es konnten nicht alle Parameterwerte geladen werden!</source>
        <translation>Configuration file is incomplete!

Some parameter values are missing!</translation>
    </message>
    <message>
        <source>Die Adresse 192.168.0.199 ist als Default-Adresse reserviert und darf
nicht verwendet werden. Bitte geben Sie eine andere Adresse ein.</source>
        <translation>Address 192.168.0.199 is reserved as default address and must
not be used. Please enter another address.</translation>
    </message>
</context>
<context>
    <name>SettingsTable</name>
    <message>
        <source>settings.ini: %1=%2 liegt außerhalb des gültigen Bereichs (%3 bis %4), verwendet wird %5.</source>
        <translation>settings.ini: %1=%2 is out of range (%3 to %4), using %5.</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>PasswordDialog</name>
    <message>
        <source>PasswordDialog</source>
        <translation>Passwordabfrage</translation>
    </message>
    <message>
        <source>Passwort:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>BackupLoader</name>
    <message>
        <source>unbekannt</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source> (deaktiviert)</source>
        <translation> (deaktiviert)</translation>
    </message>
    <message>
        <source>Aktueller Wert im Gerät: %1</source>
        <translation>Aktueller Wert im Gerät: %1</translation>
    </message>
    <message>
        <source>Kommentar:</source>
        <translation>Kommentar:</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Es werden keine Daten übertragen.</source>
        <translation>Es werden keine Daten übertragen.</translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Backup und aktuelle Gerätekonfiguration sind identisch
Eine erneute Übertragung ist nicht erforderlich.</source>
        <translation>Backup und aktuelle Gerätekonfiguration sind identisch
Eine erneute Übertragung ist nicht erforderlich.</translation>
    </message>
    <message>
        <source>Die Sicherungsdatei gehört zu einem anderen Gerät.

</source>
        <translation>Die Sicherungsdatei gehört zu einem anderen Gerät.

</translation>
    </message>
    <message>
        <source>Die Sicherungsdatei enthält keine gültige Gerätekonfiguration.
</source>
        <translation>Die Sicherungsdatei enthält keine gültige Gerätekonfiguration.
</translation>
    </message>
    <message>
        <source>Die Sicherungsdatei enthält die Konfiguration eines anderen Gerätetyps:

Sicherung:	&quot;%1&quot;
Gerät:	&quot;%2&quot;

</source>
        <translation>Die Sicherungsdatei enthält die Konfiguration eines anderen Gerätetyps:

Sicherung:	&quot;%1&quot;
Gerät:	&quot;%2&quot;

</translation>
    </message>
    <message>
        <source>Die Konfiguration der Sicherungsdatei passt nicht zum Gerät:

Sicherung:	%1 Bytes
Gerät:	%2 Bytes

</source>
        <translation>Die Konfiguration der Sicherungsdatei passt nicht zum Gerät:

Sicherung:	%1 Bytes
Gerät:	%2 Bytes

</translation>
    </message>
    <message>
        <source>Die Konfiguration der Sicherungsdatei ist beschädigt:

Die Prüfsumme ist fehlerhaft!

</source>
        <translation>Die Konfiguration der Sicherungsdatei ist beschädigt:

Die Prüfsumme ist fehlerhaft!

</translation>
    </message>
    <message>
        <source>Frage</source>
        <translation>Frage</translation>
    </message>
    <message>
        <source>Soll die ausgewählte Konfiguration
wirklich in das Gerät übertragen werden ?</source>
        <translation>Soll die ausgewählte Konfiguration wirklich
in das Gerät übertragen werden ?</translation>
    </message>
    <message>
        <source>Soll die Datei wirklich gelöscht werden ?</source>
        <translation>Soll die Datei wirklich gelöscht werden ?</translation>
    </message>
    <message>
        <source>Sollen alle angezeigten Backupdateien wirklich gelöscht werden ?</source>
        <translation>Sollen alle angezeigten Backupdateien wirklich gelöscht werden ?</translation>
    </message>
    <message>
        <source>Ganz sicher ?</source>
        <translation>Ganz sicher ?</translation>
    </message>
</context>
<context>
    <name>backuploader</name>
    <message>
        <source>Backupdatei auswählen</source>
        <translation>Backupdatei auswählen</translation>
    </message>
    <message>
        <source>Erstellungsdatum</source>
        <translation>Erstellungsdatum</translation>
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
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Konfiguration wiederherstellen</source>
        <translation>Konfiguration wiederherstellen</translation>
    </message>
    <message>
        <source>Backup löschen</source>
        <translation>Backup löschen</translation>
    </message>
    <message>
        <source>Alle Backups löschen</source>
        <translation>Alle Backups löschen</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>LorimetWindow</name>
    <message>
        <source>Stelle Backup wieder her...</source>
        <translation>Stelle Backup wieder her...</translation>
    </message>
    <message>
        <source>Gerätetyp</source>
        <translation>Gerätetyp</translation>
    </message>
    <message>
        <source>IP-Adresse</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>IP-Adresse des Gerätes</source>
        <translation>IP-Adresse des Gerätes</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>MAC-Adresse</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>Beschreibungstext (max. 23 Zeichen)</source>
        <translation>Beschreibungstext (max. 23 Zeichen)</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Port des Gerätes</source>
        <translation>Port des Gerätes</translation>
    </message>
    <message>
        <source>Subnetz-Maske</source>
        <translation>Subnetz-Maske</translation>
    </message>
    <message>
        <source>Subnetz-Maske des Gerätes</source>
        <translation>Subnetz-Maske des Gerätes</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>vom Gerät verwendeter Gateway</source>
        <translation>vom Gerät verwendeter Gateway</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>Server IP</translation>
    </message>
    <message>
        <source>IP-Adresse des Servers</source>
        <translation>IP-Adresse des Servers</translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation>Server Port</translation>
    </message>
    <message>
        <source>Port des Servers</source>
        <translation>Port des Servers</translation>
    </message>
    <message>
        <source>Schreibschutz</source>
        <translation>Schreibschutz</translation>
    </message>
    <message>
        <source>Schreibschutz für Konfiguration</source>
        <translation>Schreibschutz für Konfiguration</translation>
    </message>
    <message>
        <source>MAC-Adresse des Gerätes</source>
        <translation>MAC-Adresse des Gerätes</translation>
    </message>
    <message>
        <source>Modul 1</source>
        <translation>Modul 1</translation>
    </message>
    <message>
        <source>Modul am Steckplatz &quot;IN 1-32 / OUT 1-8&quot;</source>
        <translation>Modul am Steckplatz &quot;IN 1-32 / OUT 1-8&quot;</translation>
    </message>
    <message>
        <source>Modul 2</source>
        <translation>Modul 2</translation>
    </message>
    <message>
        <source>Modul am Steckplatz &quot;IN 33-64 / OUT 9-16&quot;</source>
        <translation>Modul am Steckplatz &quot;IN 33-64 / OUT 9-16&quot;</translation>
    </message>
    <message>
        <source>Modul 3</source>
        <translation>Modul 3</translation>
    </message>
    <message>
        <source>Modul am Steckplatz &quot;IN 65-96 / OUT 17-24&quot;</source>
        <translation>Modul am Steckplatz &quot;IN 65-96 / OUT 17-24&quot;</translation>
    </message>
    <message>
        <source>Modul 4</source>
        <translation>Modul 4</translation>
    </message>
    <message>
        <source>Modul am Steckplatz &quot;IN 97-128 / OUT 25-32&quot;</source>
        <translation>Modul am Steckplatz &quot;IN 97-128 / OUT 25-32&quot;</translation>
    </message>
    <message>
        <source>Redundanz IP</source>
        <translation>Redundanz IP</translation>
    </message>
    <message>
        <source>IP-Adresse des Redundanz-Servers</source>
        <translation>IP-Adresse des Redundanz-Servers</translation>
    </message>
    <message>
        <source>Protokoll</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Kommunikationsprotokoll</source>
        <translation>Kommunikationsprotokoll</translation>
    </message>
    <message>
        <source>Serielle Baudrate</source>
        <translation>Serielle Baudrate</translation>
    </message>
    <message>
        <source>Baudrate für serielle Datenübertragung</source>
        <translation>Baudrate für serielle Datenübertragung</translation>
    </message>
    <message>
        <source>Serielles Datenformat</source>
        <translation>Serielles Datenformat</translation>
    </message>
    <message>
        <source>Verbindungseinstellung für serielle Datenübertragung</source>
        <translation>Verbindungseinstellung für serielle Datenübertragung</translation>
    </message>
    <message>
        <source>Geräteadresse</source>
        <translation>Geräteadresse</translation>
    </message>
    <message>
        <source>Adresse des Gerätes (0..31)</source>
        <translation>Adresse des Gerätes (0..31)</translation>
    </message>
    <message>
        <source>Alam-Signalisierung</source>
        <translation>Alam-Signalisierung</translation>
    </message>
    <message>
        <source>akustisches Signal bei Alarm</source>
        <translation>akustisches Signal bei Alarm</translation>
    </message>
    <message>
        <source>Joystick</source>
        <translation>Joystick</translation>
    </message>
    <message>
        <source>Betriebsart der Joysticks</source>
        <translation>Betriebsart der Joysticks</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>serieller Slave</source>
        <translation>serieller Slave</translation>
    </message>
    <message>
        <source>serieller Master</source>
        <translation>serieller Master</translation>
    </message>
    <message>
        <source>proportional</source>
        <translation>proportional</translation>
    </message>
    <message>
        <source>digital</source>
        <translation>digital</translation>
    </message>
    <message>
        <source>Piepser</source>
        <translation>Piepser</translation>
    </message>
    <message>
        <source>deaktiviert</source>
        <translation>deaktiviert</translation>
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
        <translation>unbestückt</translation>
    </message>
    <message>
        <source>Eingangsmodul</source>
        <translation>Eingangsmodul</translation>
    </message>
    <message>
        <source>Ausgangsmodul</source>
        <translation>Ausgangsmodul</translation>
    </message>
    <message>
        <source> (deaktiviert)</source>
        <translation> (deaktiviert)</translation>
    </message>
    <message>
        <source>Die eingegebene IP-Adresse ist ungültig!
Verwenden Sie folgendes Format: z.B. &quot;192.168.0.1&quot;</source>
        <translation>Die eingegebene IP-Adresse ist ungültig!
Verwenden Sie folgendes Format: z.B. &quot;192.168.0.1&quot;</translation>
    </message>
    <message>
        <source>Die eingebene IP-Adresse ist bereits durch ein anderes Gerät belegt!
Verwenden Sie eine andere Adresse!</source>
        <translation>Die eingebene IP-Adresse ist bereits durch ein anderes Gerät belegt!
Verwenden Sie eine andere Adresse!</translation>
    </message>
    <message>
        <source>Der eingebene Port ist ungültig!
Zulässig sind nur Ports von 1024 bis 65535!
Die Ports 9000 und 9004 sind für interne Zwecke reserviert.</source>
        <translation>Der eingebene Port ist ungültig!
Zulässig sind nur Ports von 1024 bis 65535!
Die Ports 9000 und 9004 sind für interne Zwecke reserviert.</translation>
    </message>
    <message>
        <source>Der eingebene Port ist für interne Zwecke reserviert!
Bitte verwenden Sie einen anderen Port!</source>
        <translation>Der eingebene Port ist für interne Zwecke reserviert!
Bitte verwenden Sie einen anderen Port!</translation>
    </message>
    <message>
        <source>Die eingegebene Device-Adresse liegt außerhalb
des zulässigen Wertebereichs!</source>
        <translation>Die eingegebene Device-Adresse liegt außerhalb
des zulässigen Wertebereichs!</translation>
    </message>
    <message>
        <source>Die eingegebene Zeichenkette ist zu lang!
Zulässig sind maximal 23 Zeichen!</source>
        <translation>Die eingegebene Zeichenkette ist zu lang!
Zulässig sind maximal 23 Zeichen!</translation>
    </message>
    <message>
        <source>Die eingegebene MAC-Adresse ist ungültig!
Verwenden Sie folgendes Format: z.B. &quot;01:02:03:04:05:06&quot;</source>
        <translation>Die eingegebene MAC-Adresse ist ungültig!
Verwenden Sie folgendes Format: z.B. &quot;01:02:03:04:05:06&quot;</translation>
    </message>
    <message>
        <source>Parametereingabe</source>
        <translation>Parametereingabe</translation>
    </message>
    <message>
        <source> (0.0.0.0 = deaktiviert):</source>
        <translation> (0.0.0.0 = deaktiviert):</translation>
    </message>
    <message>
        <source>Texteingabe</source>
        <translation>Texteingabe</translation>
    </message>
    <message>
        <source>Parameterauswahl</source>
        <translation>Parameterauswahl</translation>
    </message>
    <message>
        <source>Frage Konfiguration des Gerätes ab...</source>
        <translation>Frage Konfiguration des Gerätes ab...</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Konfiguration erfolgreich ausgelesen.</source>
        <translation>Konfiguration erfolgreich ausgelesen.</translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Die Konfiguration ist geräteintern schreibgeschützt.
Änderungen sind daher nicht möglich.</source>
        <translation>Die Konfiguration ist geräteintern schreibgeschützt.
Änderungen sind daher nicht möglich.</translation>
    </message>
    <message>
        <source>Fehler beim Abfragen der Konfiguration:

Das Gerät antwortet nicht in der vorgegebenen Zeit!

Bitte prüfen Sie die Verbindung und den Betriebszustand des Gerätes!</source>
        <translation>Fehler beim Abfragen der Konfiguration:

Das Gerät antwortet nicht in der vorgegebenen Zeit!

Bitte prüfen Sie die Verbindung und den Betriebszustand des Gerätes!</translation>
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
        <translation>Datei auswählen</translation>
    </message>
    <message>
        <source>Starte Firmware-Update</source>
        <translation>Starte Firmware-Update</translation>
    </message>
    <message>
        <source>Firmwaredatei öffnen</source>
        <translation>Firmwaredatei öffnen</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>TarnCheckClass</name>
    <message>
        <source>Verbindung</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Verbinden</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Trennen</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <!-- The print and help menus and the printed date line; the window never looks this context up. -->
    <name>LorimetWindow</name>
    <message>
        <source>Drucken</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Fenster drucken</source>
        <translation>Fenster drucken</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Druckdatum: </source>
        <translation>Druckdatum: </translation>
    </message>
</context>
<context>
    <name>SettingsTable</name>
    <message>
        <source>settings.ini: %1=%2 liegt außerhalb des gültigen Bereichs (%3 bis %4), verwendet wird %5.</source>
        <translation>settings.ini: %1=%2 liegt außerhalb des gültigen Bereichs (%3 bis %4), verwendet wird %5.</translation>
    </message>
</context>
</TS>

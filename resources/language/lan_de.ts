<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>PasswordDialog</name>
    <message>
        <source>PasswordDialog</source>
        <translation>Passwordabfrage</translation>
    </message>
</context>
<context>
    <name>BackupLoader</name>
    <message>
        <source>Soll die ausgewählte Konfiguration
wirklich in das Gerät übertragen werden ?</source>
        <translation>Soll die ausgewählte Konfiguration wirklich
in das Gerät übertragen werden ?</translation>
    </message>
</context>
</TS>

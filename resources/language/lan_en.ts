<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>PasswordDialog</name>
    <message>
        <source>PasswordDialog</source>
        <translation>Password</translation>
    </message>
</context>
</TS>

#pragma once

#include <QByteArray>
#include <QString>

// Widget-free building and recognition of the datagrams around the configuration body:
// requests, reply markers, identification replies and acknowledgements.
namespace Protocol {

struct MarkerResult
{
    QByteArray baPayload;
    bool bViaBroadcast = false;
};

struct IdentificationReply
{
    QString sTypeId;
    QString sHwVer;
    QString sSwVer;
    QString sDescr;
    QString sHwAddr; // empty when the reply had four fields
    bool bViaBroadcast = false;
};

// Strips "(CB)", then "(CU)", then "(CD:<hw address>)" from the start of the datagram.
MarkerResult removeMarkers(const QByteArray& data);

// Text of a datagram up to its first zero byte: UTF-8 where the bytes are valid UTF-8, otherwise
// Latin-1, in which the devices store their descriptions.
QString datagramText(const QByteArray& data);

// True for "(ID:" followed by anything but "?" (the request echoed back is no reply).
bool isIdentificationPayload(const QByteArray& payload);

// Full identification step on a received datagram (markers included); text as datagramText gives
// it, with each 0xA0 that is a character of its own read as a space.
// False when the datagram is no reply or has other than four or five fields.
bool parseIdentificationReply(const QByteArray& data, IdentificationReply* pReply);

// "(CF:" followed by anything but "?".
bool isConfigDatagram(const QByteArray& payload);
// First ";"-separated part after "(CF:"; empty for anything else.
QString configTypeId(const QByteArray& payload);

bool isAckOk(const QByteArray& payload);
bool isAckErr(const QByteArray& payload);
// Exactly the five bytes "(err)": dropped by the dispatcher before any handler sees it.
bool isBareRefusal(const QByteArray& data);

QByteArray identificationRequest();
QByteArray identificationRequestBroadcast();
QByteArray identificationRequestUnicast();
QByteArray configRequest();
QByteArray configRequestByHwAddress(const QString& sHwAddr);

} // namespace Protocol

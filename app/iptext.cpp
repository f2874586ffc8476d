/*
 * Converts dotted addresses to a zero-padded form and back, so that comparing them as text follows
 * their numeric order: unpadded, "10" would sort before "9".
 */
#include "iptext.h"

#include <QStringList>

QString IpText::padIp(const QString& sIp)
{
    const QStringList lstParts = sIp.split(QLatin1Char('.'));
    if (lstParts.size() != 4)
        return QString();
    // A part that is not a number becomes 000.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(lstParts.at(0).toInt(), 3, 10, QLatin1Char('0'))
        .arg(lstParts.at(1).toInt(), 3, 10, QLatin1Char('0'))
        .arg(lstParts.at(2).toInt(), 3, 10, QLatin1Char('0'))
        .arg(lstParts.at(3).toInt(), 3, 10, QLatin1Char('0'));
}

QString IpText::unpadIp(const QString& sPadded)
{
    const QStringList lstParts = sPadded.split(QLatin1Char('.'));
    if (lstParts.size() != 4)
        return sPadded;
    // Read as decimal despite the leading zeros, so "020" gives 20.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(lstParts.at(0).toInt())
        .arg(lstParts.at(1).toInt())
        .arg(lstParts.at(2).toInt())
        .arg(lstParts.at(3).toInt());
}

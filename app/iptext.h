#pragma once

#include <QString>

// Dotted addresses as sort keys: "192.168.0.20" <-> "192.168.000.020".
class IpText
{
public:
    // Empty for a text that is not four dot-separated parts.
    static QString padIp(const QString& sIp);
    // Unchanged for a text that is not four parts.
    static QString unpadIp(const QString& sPadded);
};

#pragma once

#include <QString>

// Tests that bind port 9000, send datagrams, run ping or construct the main
// window must run inside a private site made by scripts/site, never in the
// machine's own network namespace.
class TestNetwork
{
public:
    // Aborts the test program loudly when it is not inside a private site.
    static void requirePrivateSite();

    static QString siteName();        // LORIMET_SITE
    static QString appNamespace();    // where the test itself runs
    static QString deviceNamespace(); // the device side of the site
    static bool insidePrivateSite();
};

/*
 * Reads the site's names from the environment at each call, so nothing is cached, and ends a test
 * program that runs outside its site. The namespace check and the command runner it calls are
 * written separately for each platform.
 */
#include "testnetwork.h"

#include <QtGlobal>

QString TestNetwork::siteName()
{
    return qEnvironmentVariable("LORIMET_SITE");
}

QString TestNetwork::appNamespace()
{
    return qEnvironmentVariable("LORIMET_SITE_APP_NS");
}

QString TestNetwork::deviceNamespace()
{
    return qEnvironmentVariable("LORIMET_SITE_DEV_NS");
}

void TestNetwork::requirePrivateSite()
{
    if (!insidePrivateSite())
        qFatal("This test touches the network and must run inside a private site: "
               "scripts/site run -- <test> (ctest does this). Refusing to run in the machine's own namespace.");
}

bool TestNetwork::setDeviceSideSilent(bool bSilent)
{
    return runOnDeviceSide({QStringLiteral("sysctl"), QStringLiteral("-q"), QStringLiteral("-w"),
                            QStringLiteral("net.ipv4.icmp_echo_ignore_all=%1").arg(bSilent ? 1 : 0)});
}

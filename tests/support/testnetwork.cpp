#include "testnetwork.h"

#include <QFileInfo>
#include <QtGlobal>

#include <sys/stat.h>

namespace {
bool sameNamespace(const QString& sNamespacePath)
{
    struct stat self
    {
    };
    struct stat named
    {
    };
    if (stat("/proc/self/ns/net", &self) != 0 || stat(QFile::encodeName(sNamespacePath).constData(), &named) != 0)
        return false;
    return self.st_ino == named.st_ino && self.st_dev == named.st_dev;
}
} // namespace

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

bool TestNetwork::insidePrivateSite()
{
    const QString sNamespace = appNamespace();
    return !sNamespace.isEmpty() && sameNamespace(QStringLiteral("/run/netns/") + sNamespace);
}

void TestNetwork::requirePrivateSite()
{
    if (!insidePrivateSite())
        qFatal("This test touches the network and must run inside a private site: "
               "scripts/site run -- <test> (ctest does this). Refusing to run in the machine's own namespace.");
}
